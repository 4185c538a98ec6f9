#include "FolderReadAhead.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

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

// Everything the workers touch besides their own reader and the batches: owned by the read-ahead
// and by each worker, so that a worker let go while it reads finds it all when its read returns.
struct FolderReadAhead::Shared {
    Shared(HandleTally tally, int holdLimit, const DirectoryReader::Kind& readers, StopSignal stop)
        : readers(readers), stop(std::move(stop)), tally(std::move(tally)), holdLimit(holdLimit) {}

    // A batch with sub-folders not yet handed to a worker, at the first of them.
    struct Pending {
        std::shared_ptr<Batch> batch;
        // The rows of the batch's folder (its position, kept by the batch), here so that the
        // heap's comparisons under the lock read nothing else.
        const std::uint32_t* rows = nullptr;
        std::uint32_t depth = 0;
        std::uint32_t next = 0;  // the first sub-folder not handed out
    };
    // Whether the walk gets to a's next sub-folder after b's: the order of the pending heap.
    static bool walkedAfter(const Pending& a, const Pending& b);

    void work();
    // Takes the sub-folder the walk gets to first among those not handed out, under the lock.
    void takeFirstPending(std::shared_ptr<Batch>& batch, std::uint32_t& index);
    void readSubFolder(Batch& batch, std::uint32_t index, DirectoryReader& reader);
    void fail(std::exception_ptr failure);
    void queue(const std::shared_ptr<Batch>& batch);
    void shrinkAfterRefusal();
    // Wakes every sleeper, so that each looks again at what it waits for.
    void wakeAll();
    [[nodiscard]] bool ending() const { return stopping || failed.load() || stop.stopped(); }

    const DirectoryReader::Kind& readers;
    const StopSignal stop;
    std::mutex mutex;  // guards pending, running and the sleeping of workers and walk
    std::condition_variable workToDo;
    std::condition_variable readDone;
    std::condition_variable workerEnded;
    // A heap of the batches with sub-folders to hand out: the one whose next sub-folder the walk
    // gets to first is on top. One entry a batch, not one a sub-folder, keeps the time under
    // the lock short.
    std::vector<Pending> pending;
    int idleWorkers = 0;
    int running = 0;  // workers that have not ended
    bool stopping = false;
    std::atomic<int> waitingListings{0};  // read, not yet taken
    std::atomic<bool> walkWaiting{false};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;  // set once, under the mutex, before failed
    HandleTally tally;           // folders the walk and the read-ahead hold open
    std::atomic<int> holdLimit;  // beyond this tally no folder is kept open for later
};

FolderReadAhead::FolderReadAhead(const ThreadPolicy& policy, int threads, HandleTally tally,
                                 int holdLimit, const DirectoryReader::Kind& readers,
                                 StopSignal stop)
    : m_shared(std::make_shared<Shared>(std::move(tally), holdLimit, readers, stop)),
      m_stop(std::move(stop)) {
    // Counted before they start, so that one ending at once is never missed.
    m_shared->running = std::max(threads, 0);
    m_workers =
        policy.startHelpers("read-ahead", threads, [shared = m_shared](int) { shared->work(); });
    m_started = int(m_workers.size());
    {
        const std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->running -= std::max(threads, 0) - m_started;
    }
    m_wakeup = m_stop.onStop([shared = m_shared.get()] { shared->wakeAll(); });
}

FolderReadAhead::~FolderReadAhead() {
    stop();
}

void FolderReadAhead::Shared::wakeAll() {
    { const std::lock_guard<std::mutex> lock(mutex); }
    workToDo.notify_all();
    readDone.notify_all();
    workerEnded.notify_all();
}

void FolderReadAhead::stop() {
    std::vector<Shared::Pending> dropped;
    bool allEnded = false;
    {
        std::unique_lock<std::mutex> lock(m_shared->mutex);
        m_shared->stopping = true;
        dropped.swap(m_shared->pending);
        m_shared->workToDo.notify_all();
        // Idle workers end at once; one inside a read ends when the read returns, and is waited
        // for only while nobody has given the walk up.
        m_shared->workerEnded.wait(lock,
                                   [this] { return m_shared->running == 0 || m_stop.stopped(); });
        allEnded = m_shared->running == 0;
    }
    for (std::thread& worker : m_workers) {
        if (allEnded)
            worker.join();
        else
            worker.detach();
    }
    m_workers.clear();
    m_wakeup = {};
}

void FolderReadAhead::finish() {
    stop();
    if (m_shared->failed.load())
        rethrowFailure();
}

void FolderReadAhead::rethrowFailure() {
    std::exception_ptr failure;
    {
        const std::lock_guard<std::mutex> lock(m_shared->mutex);
        failure = m_shared->failure;
    }
    std::rethrow_exception(failure);
}

bool FolderReadAhead::mayHoldAnother() const {
    return m_shared->tally->load(std::memory_order_relaxed) <
           m_shared->holdLimit.load(std::memory_order_relaxed);
}

void FolderReadAhead::Shared::shrinkAfterRefusal() {
    // Something else in the process took descriptors the plan counted on: hold half as many.
    const int held = tally->load(std::memory_order_relaxed);
    int limit = holdLimit.load(std::memory_order_relaxed);
    while (!holdLimit.compare_exchange_weak(limit, std::min(limit, held) / 2)) {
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

bool FolderReadAhead::Shared::walkedAfter(const Pending& a, const Pending& b) {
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

void FolderReadAhead::Shared::queue(const std::shared_ptr<Batch>& batch) {
    if (batch->count == 0)
        return;
    int wake = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        pending.push_back(
            Pending{batch, batch->position.data(), std::uint32_t(batch->position.size()), 0});
        std::push_heap(pending.begin(), pending.end(), walkedAfter);
        wake = std::min(int(batch->count), idleWorkers);
    }
    for (int i = 0; i < wake; ++i)
        workToDo.notify_one();
}

void FolderReadAhead::Shared::takeFirstPending(std::shared_ptr<Batch>& batch,
                                               std::uint32_t& index) {
    Pending& first = pending.front();
    batch = first.batch;
    index = first.next;
    // Sub-folders the walk has read itself meanwhile need no worker.
    do {
        ++first.next;
    } while (first.next < batch->count &&
             batch->reads[first.next].state.load(std::memory_order_relaxed) != Waiting);
    // The batch's next sub-folder comes later in the walk now: it goes down the heap, or out.
    std::pop_heap(pending.begin(), pending.end(), walkedAfter);
    if (pending.back().next < batch->count)
        std::push_heap(pending.begin(), pending.end(), walkedAfter);
    else
        pending.pop_back();
}

std::shared_ptr<FolderReadAhead::Batch> FolderReadAhead::submit(
    std::shared_ptr<FolderHandle> parent, const DirectoryListing& listing, WalkPosition position) {
    std::shared_ptr<Batch> batch = makeBatch(std::move(parent), listing, std::move(position));
    m_shared->queue(batch);
    return batch;
}

void FolderReadAhead::waitUntilRead(const Batch& batch, std::uint32_t index) {
    const auto& state = batch.reads[index].state;
    for (int spin = 0; spin < spinsBeforeSleep; ++spin) {
        if (state.load(std::memory_order_acquire) == Done)
            return;
        std::this_thread::yield();
    }
    Shared& shared = *m_shared;
    std::unique_lock<std::mutex> lock(shared.mutex);
    shared.walkWaiting.store(true);
    shared.readDone.wait(lock, [&shared, &state] {
        return state.load() == Done || shared.failed.load() || shared.stop.stopped();
    });
    shared.walkWaiting.store(false);
}

void FolderReadAhead::Shared::fail(std::exception_ptr failed) {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!failure)
            failure = std::move(failed);
        this->failed.store(true);
    }
    workToDo.notify_all();
    readDone.notify_all();
}

void FolderReadAhead::take(Batch& batch, std::uint32_t index, DirectoryReader& reader,
                           SubFolderRead& out, std::shared_ptr<Batch>& childBatch) {
    childBatch.reset();
    if (m_shared->failed.load())
        rethrowFailure();
    if (std::shared_ptr<FolderHandle> parent = batch.claim(index)) {
        out.read(reader, parent->fd(), batch.name(index), true, m_shared->tally);
        return;
    }
    waitUntilRead(batch, index);
    Batch::Read& read = batch.reads[index];
    if (read.state.load(std::memory_order_acquire) != Done) {
        if (m_shared->failed.load())
            rethrowFailure();
        // The walk was given up while a worker still reads this folder: the worker keeps what it
        // reads, and ends when its read returns.
        throw StopSignal::Stopped();
    }
    if (m_shared->failed.load())
        rethrowFailure();
    std::swap(out.error, read.result.error);
    std::swap(out.notEntered, read.result.notEntered);
    std::swap(out.listing, read.result.listing);
    std::swap(out.handle, read.result.handle);
    childBatch = std::move(read.childBatch);
    read.result.reset();
    if (m_shared->waitingListings.fetch_sub(1) == maxWaitingListings) {
        { const std::lock_guard<std::mutex> lock(m_shared->mutex); }
        m_shared->workToDo.notify_one();
    }
}

void FolderReadAhead::Shared::work() {
    try {
        const std::unique_ptr<DirectoryReader> reader = readers.make();
        for (;;) {
            std::shared_ptr<Batch> batch;
            std::uint32_t index = 0;
            {
                std::unique_lock<std::mutex> lock(mutex);
                ++idleWorkers;
                workToDo.wait(lock, [this] {
                    return ending() ||
                           (!pending.empty() && waitingListings.load() < maxWaitingListings);
                });
                --idleWorkers;
                if (ending())
                    break;
                takeFirstPending(batch, index);
            }
            readSubFolder(*batch, index, *reader);
        }
    } catch (...) {
        // Out of memory, most likely: the walk fails with it, as it would had it read alone.
        fail(std::current_exception());
    }
    const std::lock_guard<std::mutex> lock(mutex);
    --running;
    workerEnded.notify_all();
}

void FolderReadAhead::Shared::readSubFolder(Batch& batch, std::uint32_t index,
                                            DirectoryReader& reader) {
    std::shared_ptr<FolderHandle> parent = batch.claim(index);
    if (!parent)
        return;  // the walk read it itself

    SubFolderRead result;
    result.read(reader, parent->fd(), batch.name(index), true, tally);
    parent.reset();
    if (DirectoryReader::isOutOfDescriptors(result.error))
        shrinkAfterRefusal();  // the walk reads this folder again itself
    std::shared_ptr<Batch> childBatch;
    if (stop.stopped()) {
        result.handle.reset();  // nobody reads below it any more
    } else if (result.handle) {
        // The handle itself is in the tally already: hold it only when that stays in bounds.
        if (tally->load(std::memory_order_relaxed) <= holdLimit.load(std::memory_order_relaxed)) {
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
    waitingListings.fetch_add(1);
    read.state.store(Done);
    if (walkWaiting.load()) {
        { const std::lock_guard<std::mutex> lock(mutex); }
        readDone.notify_all();
    }
}
