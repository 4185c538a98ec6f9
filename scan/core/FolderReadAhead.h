#pragma once

#include "scan/core/FolderHandle.h"
#include "scan/core/SubFolderRead.h"
#include "scan/core/ThreadPolicy.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Reads folders ahead of a walk on worker threads. The walk stays the only one that decides
// anything: it hands over the sub-folders of a folder (a batch) and later takes their listings
// one by one in its own order. A worker that has read a folder hands over that folder's own
// sub-folders at once, so the reading runs ahead of the walk down the tree. Workers take the
// folder that comes first in the walk's order among those nobody has read yet, which is the one
// the walk needs next: each batch knows where its folder stands in the walk. A listing that no
// worker has started is read by the walk itself, so it never waits on a folder nobody reads.
// Listings waiting to be taken are capped, and so are the folders held open: the tally counts
// every folder the walk and the read-ahead hold, and past holdLimit the read-ahead keeps none
// open for later (each worker still opens one folder at a time to read it). A worker that the
// host refuses a descriptor lowers the limit, so the read-ahead shrinks to what the process has.
//
// A worker that fails (out of memory) stops the read-ahead; the walk gets the failure thrown at
// the next listing it takes.
//
// Batches, listings and handles may outlive the read-ahead: they hold nothing of it.
class FolderReadAhead {
public:
    struct Batch;
    // Where a folder stands in the walk: its row among its parent's sub-folders, for each folder
    // from the scanned folder's sub-folders down to it (empty for the scanned folder). The walk
    // goes through folders in the order of these rows compared one by one, an ancestor first.
    using WalkPosition = std::vector<std::uint32_t>;

    // Starts up to `threads` workers, as many as the host gives, each reading with a reader of
    // `readers`' kind.
    FolderReadAhead(const ThreadPolicy& policy, int threads, HandleTally tally, int holdLimit,
                    const DirectoryReader::Kind& readers = DirectoryReader::Kind::host());
    // Stops the workers after the reads in progress; listings not taken are dropped.
    ~FolderReadAhead();
    FolderReadAhead(const FolderReadAhead&) = delete;
    FolderReadAhead& operator=(const FolderReadAhead&) = delete;

    // Stops the workers once the walk has taken every listing it needs, and throws what a worker
    // failed with meanwhile.
    void finish();

    // The workers that started; with none, every listing is read by the walk itself.
    [[nodiscard]] int workers() const { return int(m_workers.size()); }

    // True while the tally is below the hold limit: only then may the walk hand over a folder
    // whose handle a batch would keep open after the walk let it go.
    [[nodiscard]] bool mayHoldAnother() const;

    // Queues the sub-folders (the first listing.folderCount entries) of an open folder, which
    // stands at `position` in the walk.
    [[nodiscard]] std::shared_ptr<Batch> submit(std::shared_ptr<FolderHandle> parent,
                                                const DirectoryListing& listing,
                                                WalkPosition position);
    // The outcome for sub-folder `index` of a batch. childBatch is the read-ahead of that
    // sub-folder's own sub-folders when a worker has started it, else empty; out.handle may
    // hold the sub-folder open when it has sub-folders. A sub-folder no worker has started is
    // read here, on the caller's thread. Throws what a worker failed with.
    void take(Batch& batch, std::uint32_t index, DirectoryReader& reader, SubFolderRead& out,
              std::shared_ptr<Batch>& childBatch);

private:
    // A batch with sub-folders not yet handed to a worker, at the first of them.
    struct Pending {
        std::shared_ptr<Batch> batch;
        // The rows of the batch's folder (its position, kept by the batch), here so that the
        // heap's comparisons under the lock read nothing else.
        const std::uint32_t* rows = nullptr;
        std::uint32_t depth = 0;
        std::uint32_t next = 0;  // the first sub-folder not handed out
    };
    // Whether the walk gets to a's next sub-folder after b's: the order of m_pending's heap.
    static bool walkedAfter(const Pending& a, const Pending& b);

    void stop();
    void work();
    // Takes the sub-folder the walk gets to first among those not handed out, under the lock.
    void takeFirstPending(std::shared_ptr<Batch>& batch, std::uint32_t& index);
    void readSubFolder(Batch& batch, std::uint32_t index, DirectoryReader& reader);
    void fail(std::exception_ptr failure);
    static std::shared_ptr<Batch> makeBatch(std::shared_ptr<FolderHandle> parent,
                                            const DirectoryListing& listing, WalkPosition position);
    void queue(const std::shared_ptr<Batch>& batch);
    void waitUntilRead(const Batch& batch, std::uint32_t index);
    void shrinkAfterRefusal();

    const DirectoryReader::Kind& m_readers;
    std::mutex m_mutex;  // guards m_pending and the sleeping of workers and walk
    std::condition_variable m_workToDo;
    std::condition_variable m_readDone;
    // A heap of the batches with sub-folders to hand out: the one whose next sub-folder the walk
    // gets to first is on top. One entry a batch, not one a sub-folder, keeps the time under
    // the lock short.
    std::vector<Pending> m_pending;
    int m_idleWorkers = 0;
    bool m_stopping = false;
    std::atomic<int> m_waitingListings{0};  // read, not yet taken
    std::atomic<bool> m_walkWaiting{false};
    std::atomic<bool> m_failed{false};
    std::exception_ptr m_failure;  // set once, under the mutex, before m_failed
    HandleTally m_tally;           // folders the walk and the read-ahead hold open
    std::atomic<int> m_holdLimit;  // beyond this tally no folder is kept open for later
    std::vector<std::thread> m_workers;
};
