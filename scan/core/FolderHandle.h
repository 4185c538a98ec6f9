#pragma once

#include "platform/DirectoryReader.h"

#include <atomic>
#include <memory>
#include <utility>

// Counts the folders a walk and its read-ahead hold open. Every handle shares the tally's
// ownership, so the tally outlives the last handle, whichever object lets that handle go last
// (a frame of the walk, a batch of the read-ahead, a listing read but never taken).
using HandleTally = std::shared_ptr<std::atomic<int>>;

// An open host folder, closed when the last holder lets it go. The walk shares one between a
// folder on its stack and the read-ahead of that folder's sub-folders, which open them from it.
class FolderHandle {
public:
    explicit FolderHandle(int fd, HandleTally tally = {}) : m_fd(fd), m_tally(std::move(tally)) {
        if (m_tally)
            m_tally->fetch_add(1, std::memory_order_relaxed);
    }
    ~FolderHandle() {
        DirectoryReader::close(m_fd);
        if (m_tally)
            m_tally->fetch_sub(1, std::memory_order_relaxed);
    }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    [[nodiscard]] int fd() const { return m_fd; }

private:
    int m_fd;
    HandleTally m_tally;
};
