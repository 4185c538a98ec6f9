#pragma once

#include "scan/FolderHandle.h"
#include "scan/SubFolderRead.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Reads folders ahead of a walk on worker threads. The walk stays the only one that decides
// anything: it hands over the sub-folders of a folder it has just entered (a batch) and later
// takes their listings one by one in its own order. A listing no worker has started yet is read
// by the walk itself, so it never waits on a folder that nobody reads. Workers take the most
// recently handed batch first, which is the part of the tree the walk needs next.
class FolderReadAhead {
public:
    struct Batch;

    explicit FolderReadAhead(int threads);
    // Stops the workers after the reads in progress; listings not taken are dropped.
    ~FolderReadAhead();
    FolderReadAhead(const FolderReadAhead&) = delete;
    FolderReadAhead& operator=(const FolderReadAhead&) = delete;

    // Queues the sub-folders (the first listing.folderCount entries) of an open folder.
    // parentKey is the folder's Windows path while faults are injected, else empty.
    [[nodiscard]] std::shared_ptr<Batch> submit(std::shared_ptr<FolderHandle> parent,
                                                const DirectoryListing& listing,
                                                const QString& parentKey);
    // The outcome for sub-folder `index` of a batch. Its handle is kept when it has sub-folders.
    void take(Batch& batch, std::uint32_t index, DirectoryReader& reader, SubFolderRead& out);

    // The open folder a batch reads from.
    [[nodiscard]] static const std::shared_ptr<FolderHandle>& parentOf(const Batch& batch);

private:
    struct Task {
        std::shared_ptr<Batch> batch;
        std::uint32_t index;
    };

    void work();
    void readInto(Batch& batch, std::uint32_t index, DirectoryReader& reader, SubFolderRead& out,
                  bool keepHandle);

    std::mutex m_mutex;
    std::condition_variable m_workToDo;
    std::condition_variable m_readDone;
    std::vector<Task> m_tasks;  // a stack: the back is taken first
    bool m_stopping = false;
    std::atomic<int> m_handlesHeld{0};  // open sub-folders kept in listings not yet taken
    std::vector<std::thread> m_workers;
};
