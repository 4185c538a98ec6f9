#pragma once

#include "platform/posix_DirectoryReader.h"

#include <atomic>

// An open host folder, closed when the last holder lets it go. The walk shares one between a
// folder on its stack and the read-ahead of that folder's sub-folders, which open them from it.
// A tally, when given, counts the handles alive, so that the read-ahead can stay within the
// process's descriptors.
class FolderHandle {
public:
    explicit FolderHandle(int fd, std::atomic<int>* tally = nullptr) : m_fd(fd), m_tally(tally) {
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
    std::atomic<int>* m_tally;
};
