#pragma once

#include "scan/core/FolderReadAhead.h"
#include "scan/core/InlineListings.h"

#include <memory>
#include <vector>

class ThreadPolicy;

// Takes the walk's listings from folders read ahead on worker threads (FolderReadAhead). The
// sub-folders of a folder are handed to the workers when the walk first enters one of them,
// unless a worker did so already; a listing that no worker could read for want of descriptors is
// read on the walk's thread after all.
class ReadAheadListings : public ListingSource {
public:
    // The workers read with readers of `readers`' kind. Once `stop` is stopped, read() throws
    // StopSignal::Stopped instead of waiting for a worker, and the workers are let go.
    ReadAheadListings(FolderHandles& handles, DirectoryReader& reader, HandleTally tally,
                      const ThreadPolicy& threads, int workers, int holdLimit,
                      const DirectoryReader::Kind& readers, StopSignal stop);
    ~ReadAheadListings() override;

    // The workers that started (the host may have given fewer threads than asked for).
    [[nodiscard]] int workers() const { return m_readAhead.workers(); }

    void read(std::size_t depth, const DirectoryListing& folder, std::uint32_t index,
              SubFolderRead& out) override;
    void entered(std::size_t depth) override;
    void finished(std::size_t depth) override;
    void finish() override;
    [[nodiscard]] bool readsBelow(std::size_t depth) const override;

private:
    FolderHandles& m_handles;
    DirectoryReader& m_reader;
    InlineListings m_inline;
    // Declared before the batches, so that they go first (they need not: they hold nothing of
    // the read-ahead, but the workers then have nothing left to read).
    FolderReadAhead m_readAhead;
    std::vector<std::shared_ptr<FolderReadAhead::Batch>> m_batches;  // by depth
    std::shared_ptr<FolderReadAhead::Batch> m_readBelowLast;         // of the sub-folder read last
    // The rows of the sub-folder read last, one for each depth down to it.
    FolderReadAhead::WalkPosition m_position;
};
