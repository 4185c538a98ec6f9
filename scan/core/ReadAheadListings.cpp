#include "ReadAheadListings.h"

#include "platform/DirectoryReader.h"
#include "scan/core/FolderHandles.h"

ReadAheadListings::ReadAheadListings(FolderHandles& handles, DirectoryReader& reader,
                                     HandleTally tally, const ThreadPolicy& threads, int workers,
                                     int holdLimit, const DirectoryReader::Kind& readers,
                                     StopSignal stop)
    : m_handles(handles),
      m_reader(reader),
      m_inline(handles, reader, tally),
      m_readAhead(threads, workers, std::move(tally), holdLimit, readers, std::move(stop)) {}

ReadAheadListings::~ReadAheadListings() {
    m_batches.clear();
    m_readBelowLast.reset();
}

void ReadAheadListings::read(std::size_t depth, const DirectoryListing& folder, std::uint32_t index,
                             SubFolderRead& out) {
    if (m_batches.size() <= depth)
        m_batches.resize(depth + 1);
    std::shared_ptr<FolderReadAhead::Batch>& batch = m_batches[depth];
    m_readBelowLast.reset();
    // The folder at depth was entered through the sub-folder read last at depth - 1.
    m_position.resize(depth);
    if (!batch && index == 0 && m_readAhead.mayHoldAnother() && m_handles.fdOf(depth) >= 0) {
        // Nobody reads ahead below this folder yet (the scanned folder, or a worker had no
        // descriptor to spare): hand its sub-folders over now.
        batch = m_readAhead.submit(m_handles.at(depth), folder, m_position);
    }
    m_position.push_back(index);
    if (batch) {
        m_readAhead.take(*batch, index, m_reader, out, m_readBelowLast);
        // A worker out of descriptors says nothing about the folder: read it here once more.
        if (!DirectoryReader::isOutOfResources(out.error))
            return;
    }
    m_inline.read(depth, folder, index, out);
}

void ReadAheadListings::entered(std::size_t depth) {
    if (m_batches.size() <= depth)
        m_batches.resize(depth + 1);
    m_batches[depth] = std::move(m_readBelowLast);
}

void ReadAheadListings::finished(std::size_t depth) {
    if (depth < m_batches.size())
        m_batches[depth].reset();
}

void ReadAheadListings::finish() {
    m_batches.clear();
    m_readBelowLast.reset();
    m_readAhead.finish();
}

bool ReadAheadListings::readsBelow(std::size_t depth) const {
    return depth < m_batches.size() && m_batches[depth];
}
