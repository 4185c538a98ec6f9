#pragma once

#include "platform/StopSignal.h"
#include "scan/core/FolderHandle.h"
#include "scan/core/SubFolderRead.h"
#include "scan/core/ThreadPolicy.h"

#include <cstdint>
#include <memory>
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
// When the walk's stop signal is stopped, every thread of the read-ahead that sleeps wakes up:
// idle workers end at once, and a walk waiting for a listing a worker reads gets
// StopSignal::Stopped thrown. Only a worker inside a read stays until the read returns, and ends
// then: the workers share what they touch with the read-ahead, which lets them go without waiting
// for them once stopped.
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
    // `readers`' kind (which must outlive the workers, also those let go when stopped).
    FolderReadAhead(const ThreadPolicy& policy, int threads, HandleTally tally, int holdLimit,
                    const DirectoryReader::Kind& readers = DirectoryReader::Kind::host(),
                    StopSignal stop = {});
    // Stops the workers after the reads in progress, or, once the stop signal is stopped, lets
    // them go without waiting; listings not taken are dropped.
    ~FolderReadAhead();
    FolderReadAhead(const FolderReadAhead&) = delete;
    FolderReadAhead& operator=(const FolderReadAhead&) = delete;

    // Stops the workers once the walk has taken every listing it needs, and throws what a worker
    // failed with meanwhile.
    void finish();

    // The workers that started; with none, every listing is read by the walk itself.
    [[nodiscard]] int workers() const { return m_started; }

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
    // read here, on the caller's thread. Throws what a worker failed with, and
    // StopSignal::Stopped when the signal stops while it waits for a worker's read.
    void take(Batch& batch, std::uint32_t index, DirectoryReader& reader, SubFolderRead& out,
              std::shared_ptr<Batch>& childBatch);

private:
    // What the workers share with the read-ahead; each worker owns a share of it.
    struct Shared;

    static std::shared_ptr<Batch> makeBatch(std::shared_ptr<FolderHandle> parent,
                                            const DirectoryListing& listing, WalkPosition position);
    void stop();
    void waitUntilRead(const Batch& batch, std::uint32_t index);
    [[noreturn]] void rethrowFailure();

    std::shared_ptr<Shared> m_shared;
    StopSignal m_stop;
    StopSignal::Wakeup m_wakeup;  // wakes the sleepers of m_shared when m_stop is stopped
    std::vector<std::thread> m_workers;
    int m_started = 0;
};
