#include "FolderReadAhead.h"

#include <algorithm>

namespace {

// Listings read ahead and not yet taken: beyond this the workers wait for the walk.
constexpr int maxWaitingListings = 8192;
// How often the walk looks again at a listing a worker is reading before it goes to sleep: a
// folder is read in some microseconds, waking up takes longer.
constexpr int spinsBeforeSleep = 2000;

enum State : std::uint8_t { Waiting, Reading, Done };

}  // namespace

struct FolderReadAhead::Batch {
    struct Read {
        std::atomic<std::uint8_t> state{Waiting};
        SubFolderRead result;  // written by the reader before the state becomes Done
        std::shared_ptr<Batch> childBatch;
    };

    WalkPosition position;  // of the folder whose sub-folders these are
    // Let go by whoever claims the last sub-folder: every other claimer has copied it by then,
    // as each copies it before it counts itself off.
    std::shared_ptr<FolderHandle> parent;
    std::atomic<std::uint32_t> unclaimed{0};
    std::vector<char> names;  // the sub-folders' names, each NUL-ended
    std::vector<std::uint32_t> nameOffsets;
    std::unique_ptr<Read[]> reads;
    std::uint32_t count = 0;

    [[nodiscard]] const char* name(std::uint32_t index) const {
        return names.data() + nameOffsets[index];
    }
    // Takes sub-folder `index` for reading; gives the folder to open it from, or nothing when
    // someone else took it first.
    std::shared_ptr<FolderHandle> claim(std::uint32_t index) {
        std::uint8_t expected = Waiting;
        if (!reads[index].state.compare_exchange_strong(expected, Reading))
            return {};
        std::shared_ptr<FolderHandle> from = parent;
        if (unclaimed.fetch_sub(1, std::memory_order_acq_rel) == 1)
            parent.reset();
        return from;
    }
};

FolderReadAhead::FolderReadAhead(const ThreadPolicy& policy, int threads, HandleTally tally,
                                 int holdLimit, const DirectoryReader::Kind& readers)
    : m_readers(readers), m_tally(std::move(tally)), m_holdLimit(holdLimit) {
    m_workers = policy.startHelpers("read-ahead", threads, [this](int) { work(); });
}

FolderReadAhead::~FolderReadAhead() {
    stop();
}

void FolderReadAhead::stop() {
    std::vector<Pending> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_pending);
    }
    m_workToDo.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
}

void FolderReadAhead::finish() {
    stop();
    if (m_failed.load())
        std::rethrow_exception(m_failure);
}

bool FolderReadAhead::mayHoldAnother() const {
    return m_tally->load(std::memory_order_relaxed) < m_holdLimit.load(std::memory_order_relaxed);
}

void FolderReadAhead::shrinkAfterRefusal() {
    // Something else in the process took descriptors the plan counted on: hold half as many.
    const int held = m_tally->load(std::memory_order_relaxed);
    int limit = m_holdLimit.load(std::memory_order_relaxed);
    while (!m_holdLimit.compare_exchange_weak(limit, std::min(limit, held) / 2)) {
    }
}

std::shared_ptr<FolderReadAhead::Batch> FolderReadAhead::makeBatch(
    std::shared_ptr<FolderHandle> parent, const DirectoryListing& listing, WalkPosition position) {
    auto batch = std::make_shared<Batch>();
    batch->position = std::move(position);
    batch->parent = std::move(parent);
    const std::uint32_t count = listing.folderCount;
    batch->count = count;
    batch->unclaimed.store(count, std::memory_order_relaxed);
    batch->nameOffsets.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto& entry = listing.entries[i];
        batch->nameOffsets.push_back(std::uint32_t(batch->names.size()));
        const char* name = listing.name(entry);
        batch->names.insert(batch->names.end(), name, name + entry.nameLength + 1);
    }
    batch->reads = std::make_unique<Batch::Read[]>(count);
    return batch;
}

bool FolderReadAhead::walkedAfter(const Pending& a, const Pending& b) {
    // The rows of a's next sub-folder are a's batch's position and then a.next; so for b.
    const std::uint32_t common = std::min(a.depth, b.depth);
    for (std::uint32_t level = 0; level < common; ++level) {
        if (a.rows[level] != b.rows[level])
            return a.rows[level] > b.rows[level];
    }
    const std::uint32_t rowA = a.depth > common ? a.rows[common] : a.next;
    const std::uint32_t rowB = b.depth > common ? b.rows[common] : b.next;
    if (rowA != rowB)
        return rowA > rowB;
    // The same row: the folder with fewer rows is the other's ancestor and is walked first.
    return a.depth > b.depth;
}

void FolderReadAhead::queue(const std::shared_ptr<Batch>& batch) {
    if (batch->count == 0)
        return;
    int wake = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.push_back(
            Pending{batch, batch->position.data(), std::uint32_t(batch->position.size()), 0});
        std::push_heap(m_pending.begin(), m_pending.end(), walkedAfter);
        wake = std::min(int(batch->count), m_idleWorkers);
    }
    for (int i = 0; i < wake; ++i)
        m_workToDo.notify_one();
}

void FolderReadAhead::takeFirstPending(std::shared_ptr<Batch>& batch, std::uint32_t& index) {
    Pending& first = m_pending.front();
    batch = first.batch;
    index = first.next;
    // Sub-folders the walk has read itself meanwhile need no worker.
    do {
        ++first.next;
    } while (first.next < batch->count &&
             batch->reads[first.next].state.load(std::memory_order_relaxed) != Waiting);
    // The batch's next sub-folder comes later in the walk now: it goes down the heap, or out.
    std::pop_heap(m_pending.begin(), m_pending.end(), walkedAfter);
    if (m_pending.back().next < batch->count)
        std::push_heap(m_pending.begin(), m_pending.end(), walkedAfter);
    else
        m_pending.pop_back();
}

std::shared_ptr<FolderReadAhead::Batch> FolderReadAhead::submit(
    std::shared_ptr<FolderHandle> parent, const DirectoryListing& listing, WalkPosition position) {
    std::shared_ptr<Batch> batch = makeBatch(std::move(parent), listing, std::move(position));
    queue(batch);
    return batch;
}

void FolderReadAhead::waitUntilRead(const Batch& batch, std::uint32_t index) {
    const auto& state = batch.reads[index].state;
    for (int spin = 0; spin < spinsBeforeSleep; ++spin) {
        if (state.load(std::memory_order_acquire) == Done)
            return;
        std::this_thread::yield();
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_walkWaiting.store(true);
    m_readDone.wait(lock, [this, &state] { return state.load() == Done || m_failed.load(); });
    m_walkWaiting.store(false);
}

void FolderReadAhead::fail(std::exception_ptr failure) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_failure)
            m_failure = std::move(failure);
        m_failed.store(true);
    }
    m_workToDo.notify_all();
    m_readDone.notify_all();
}

void FolderReadAhead::take(Batch& batch, std::uint32_t index, DirectoryReader& reader,
                           SubFolderRead& out, std::shared_ptr<Batch>& childBatch) {
    childBatch.reset();
    if (m_failed.load()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::rethrow_exception(m_failure);
    }
    if (std::shared_ptr<FolderHandle> parent = batch.claim(index)) {
        out.read(reader, parent->fd(), batch.name(index), true, m_tally);
        return;
    }
    waitUntilRead(batch, index);
    if (m_failed.load()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::rethrow_exception(m_failure);
    }
    Batch::Read& read = batch.reads[index];
    std::swap(out.error, read.result.error);
    std::swap(out.notEntered, read.result.notEntered);
    std::swap(out.listing, read.result.listing);
    std::swap(out.handle, read.result.handle);
    childBatch = std::move(read.childBatch);
    read.result.reset();
    if (m_waitingListings.fetch_sub(1) == maxWaitingListings) {
        { std::lock_guard<std::mutex> lock(m_mutex); }
        m_workToDo.notify_one();
    }
}

void FolderReadAhead::work() {
    try {
        const std::unique_ptr<DirectoryReader> reader = m_readers.make();
        for (;;) {
            std::shared_ptr<Batch> batch;
            std::uint32_t index = 0;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                ++m_idleWorkers;
                m_workToDo.wait(lock, [this] {
                    return m_stopping || m_failed.load() ||
                           (!m_pending.empty() && m_waitingListings.load() < maxWaitingListings);
                });
                --m_idleWorkers;
                if (m_stopping || m_failed.load())
                    return;
                takeFirstPending(batch, index);
            }
            readSubFolder(*batch, index, *reader);
        }
    } catch (...) {
        // Out of memory, most likely: the walk fails with it, as it would had it read alone.
        fail(std::current_exception());
    }
}

void FolderReadAhead::readSubFolder(Batch& batch, std::uint32_t index, DirectoryReader& reader) {
    std::shared_ptr<FolderHandle> parent = batch.claim(index);
    if (!parent)
        return;  // the walk read it itself

    SubFolderRead result;
    result.read(reader, parent->fd(), batch.name(index), true, m_tally);
    parent.reset();
    if (DirectoryReader::isOutOfDescriptors(result.error))
        shrinkAfterRefusal();  // the walk reads this folder again itself
    std::shared_ptr<Batch> childBatch;
    if (result.handle) {
        // The handle itself is in the tally already: hold it only when that stays in bounds.
        if (m_tally->load(std::memory_order_relaxed) <=
            m_holdLimit.load(std::memory_order_relaxed)) {
            WalkPosition position = batch.position;
            position.push_back(index);
            childBatch = makeBatch(result.handle, result.listing, std::move(position));
            queue(childBatch);
        } else {
            result.handle.reset();
        }
    }

    Batch::Read& read = batch.reads[index];
    read.result = std::move(result);
    read.childBatch = std::move(childBatch);
    m_waitingListings.fetch_add(1);
    read.state.store(Done);
    if (m_walkWaiting.load()) {
        { std::lock_guard<std::mutex> lock(m_mutex); }
        m_readDone.notify_all();
    }
}
