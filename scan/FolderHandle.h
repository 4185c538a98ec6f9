#pragma once

#include "platform/posix_DirectoryReader.h"

// An open host folder, closed when the last holder lets it go. The walk shares one between a
// folder on its stack and the read-ahead of that folder's sub-folders, which open them from it.
class FolderHandle {
public:
    explicit FolderHandle(int fd) : m_fd(fd) {}
    ~FolderHandle() { DirectoryReader::close(m_fd); }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    [[nodiscard]] int fd() const { return m_fd; }

private:
    int m_fd;
};
