#include "FolderReadAhead.h"

#include "platform/HostNames.h"

namespace {

// Listings waiting to be taken keep their folders open only up to this many, so that a folder
// with thousands of sub-folders cannot use up the process's descriptors; the walk opens the
// others again when it enters them.
constexpr int maxHandlesHeld = 64;

}  // namespace

struct FolderReadAhead::Batch {
    enum class State : std::uint8_t { Waiting, Reading, Done };
    struct Slot {
        State state = State::Waiting;
        bool handleCounted = false;
        SubFolderRead result;
    };

    std::shared_ptr<FolderHandle> parent;
    QString parentKey;
    std::vector<char> names;  // the sub-folders' names, each NUL-ended
    std::vector<std::uint32_t> nameOffsets;
    std::vector<std::uint32_t> nameLengths;
    std::vector<Slot> reads;

    [[nodiscard]] QString windowsPath(std::uint32_t index) const {
        if (parentKey.isEmpty()) return {};
        QString path = parentKey;
        if (!path.endsWith(u'\\')) path += u'\\';
        return path + HostNames::toDisplay(names.data() + nameOffsets[index], nameLengths[index]);
    }
};

FolderReadAhead::FolderReadAhead(int threads) {
    m_workers.reserve(std::size_t(threads));
    for (int i = 0; i < threads; ++i) m_workers.emplace_back([this] { work(); });
}

FolderReadAhead::~FolderReadAhead() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_tasks.clear();
    }
    m_workToDo.notify_all();
    for (std::thread& worker : m_workers) worker.join();
}

const std::shared_ptr<FolderHandle>& FolderReadAhead::parentOf(const Batch& batch) {
    return batch.parent;
}

std::shared_ptr<FolderReadAhead::Batch> FolderReadAhead::submit(
    std::shared_ptr<FolderHandle> parent, const DirectoryListing& listing,
    const QString& parentKey) {
    auto batch = std::make_shared<Batch>();
    batch->parent = std::move(parent);
    batch->parentKey = parentKey;
    const std::uint32_t count = listing.folderCount;
    batch->nameOffsets.reserve(count);
    batch->nameLengths.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto& entry = listing.entries[i];
        batch->nameOffsets.push_back(std::uint32_t(batch->names.size()));
        batch->nameLengths.push_back(entry.nameLength);
        const char* name = listing.name(entry);
        batch->names.insert(batch->names.end(), name, name + entry.nameLength + 1);
    }
    batch->reads.resize(count);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (std::uint32_t i = count; i-- > 0;) m_tasks.push_back(Task{batch, i});
    }
    if (count > 1) {
        m_workToDo.notify_all();
    } else {
        m_workToDo.notify_one();
    }
    return batch;
}

void FolderReadAhead::readInto(Batch& batch, std::uint32_t index, DirectoryReader& reader,
                               SubFolderRead& out, bool keepHandle) {
    out.read(reader, batch.parent->fd(), batch.names.data() + batch.nameOffsets[index],
             batch.windowsPath(index), keepHandle);
}

void FolderReadAhead::take(Batch& batch, std::uint32_t index, DirectoryReader& reader,
                           SubFolderRead& out) {
    Batch::Slot& slot = batch.reads[index];
    std::unique_lock<std::mutex> lock(m_mutex);
    if (slot.state == Batch::State::Waiting) {
        slot.state = Batch::State::Reading;
        lock.unlock();
        readInto(batch, index, reader, out, true);
        return;
    }
    m_readDone.wait(lock, [&slot] { return slot.state == Batch::State::Done; });
    if (slot.handleCounted) m_handlesHeld.fetch_sub(1, std::memory_order_relaxed);
    std::swap(out.error, slot.result.error);
    std::swap(out.notEntered, slot.result.notEntered);
    std::swap(out.listing, slot.result.listing);
    std::swap(out.handle, slot.result.handle);
    slot.result.reset();
}

void FolderReadAhead::work() {
    DirectoryReader reader;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_workToDo.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
        if (m_stopping) return;
        const Task task = std::move(m_tasks.back());
        m_tasks.pop_back();
        Batch::Slot& slot = task.batch->reads[task.index];
        if (slot.state != Batch::State::Waiting) continue;  // the walk read it itself
        slot.state = Batch::State::Reading;
        lock.unlock();

        const bool keep = m_handlesHeld.load(std::memory_order_relaxed) < maxHandlesHeld;
        SubFolderRead result;
        readInto(*task.batch, task.index, reader, result, keep);
        const bool counted = result.handle != nullptr;
        if (counted) m_handlesHeld.fetch_add(1, std::memory_order_relaxed);

        lock.lock();
        slot.result = std::move(result);
        slot.handleCounted = counted;
        slot.state = Batch::State::Done;
        m_readDone.notify_all();
    }
}
