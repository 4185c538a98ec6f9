#pragma once

#include "platform/DirectoryListing.h"
#include "platform/DirectoryReader.h"
#include "platform/WinPath.h"
#include "platform/StopSignal.h"
#include "scan/core/FolderHandle.h"
#include "scan/core/FolderHandles.h"
#include "scan/core/FolderTree.h"
#include "scan/core/ScanCounters.h"
#include "scan/core/SubFolderRead.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class FileSystemObject;
class ListingSource;
class ThreadPolicy;

// The walk of a folder-scan window's ScanFolder and ScanFolder2: adds a node for every folder and
// file below the scanned folder to the tree and counts them, depth first in pre-order: inside each
// folder its sub-folders come first, each followed at once by everything below it, then the
// folder's files, each group in the file-system object's order (NameOrder). The recursion of the
// old procedures runs on an explicit stack, so depth cannot exhaust the call stack, and a folder's
// entries are read into memory before the walk goes deeper: however deep the tree, the walk keeps
// at most a few dozen folders open (and the read-ahead a few hundred).
//
// Folders may be read ahead on worker threads; the walk itself still adds every node in the same
// order, so the tree is the same as with no worker at all. The walk asks one ListingSource for
// each sub-folder's listing (read there and then, or taken from the read-ahead), and keeps the
// folders on its stack open through FolderHandles. It touches no window: it may run on any
// thread, and its progress and heartbeat are calls into its caller.
class FolderWalk : private FolderHandles::Stack {
public:
    // Called when the walk of each immediate sub-folder of the scanned folder begins, after the
    // counters moved and before its node is added: (subFoldersStarted, subFolderTotal).
    using Progress = std::function<void(qint64 started, qint64 total)>;

    // threads starts and counts the read-ahead's workers.
    FolderWalk(const FileSystemObject& fileSystem, FolderTree& tree, ScanCounters& counters,
               const ThreadPolicy& threads);
    FolderWalk(const FileSystemObject& fileSystem, FolderTree& tree, ScanCounters& counters);
    ~FolderWalk() override;
    FolderWalk(const FolderWalk&) = delete;
    FolderWalk& operator=(const FolderWalk&) = delete;

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // Called now and then while the walk runs (every few hundred folders), so that the window
    // can repaint and answer the desktop while a big folder is walked.
    using Heartbeat = std::function<void()>;
    void setHeartbeat(Heartbeat heartbeat) { m_heartbeat = std::move(heartbeat); }
    // Called as the walk enters each folder below the scanned one, before it reads it: the
    // folder's host name. It may throw to end the walk.
    using Entering = std::function<void(const char* name, std::size_t length)>;
    void setEntering(Entering entering) { m_entering = std::move(entering); }
    // Ends the walk early once stopped: the walk throws StopSignal::Stopped as it enters the next
    // folder, or at once when it waits for a folder its read-ahead reads; read-ahead workers that
    // are not inside a read end at once too.
    void setStop(StopSignal stop) { m_stop = std::move(stop); }
    // Worker threads that read folders ahead; 0 reads every folder on the calling thread.
    void setReadAheadThreads(int threads) { m_readAheadThreads = threads < 0 ? 0 : threads; }
    // The workers the last walk started with: fewer than asked for when the process had few
    // descriptors free or the host gave fewer threads, none when it had too few to share.
    [[nodiscard]] int readAheadThreadsUsed() const { return m_readAheadThreadsUsed; }

    // ScanFolder(path): walks everything below path. The caller has added the root node (key
    // and text = path). Children of the scanned folder go under the node whose key is the
    // folder's canonical Path, so a path spelled otherwise fails with 35601 at the first node.
    // Throws Failure: 75/76 from GetFolder, 70 (and other numbers) when the scanned folder itself
    // cannot be read, 6 when a counter overflows, 35601 as said, 67 when the process is out of
    // descriptors even with the walk reading alone and holding one folder open; std::bad_alloc
    // when memory runs out, on this thread or in a worker of the read-ahead; StopSignal::Stopped
    // once its stop signal is stopped (see setStop). Nodes and counts
    // added before a failure stay. A folder below path that cannot be read becomes a node in the
    // state Unreadable, and the walk goes on. The walk and its read-ahead share the descriptors
    // the process has free when it starts, so a low limit (ulimit -n) makes them hold fewer.
    void scanFolder(const QString& path);
    // The same for a path resolved already, on the thread that owns the current folders.
    void scanFolder(const ResolvedPath& path);

    // Folders that could not be read in the last walk (the scanned folder itself when it may be
    // entered but not listed), their nodes in walk order and their canonical paths.
    [[nodiscard]] int unreadableCount() const { return m_unreadableCount; }
    [[nodiscard]] const std::vector<FolderTree::Node>& unreadableNodes() const {
        return m_unreadableNodes;
    }
    [[nodiscard]] QStringList unreadablePaths() const;

private:
    struct Frame;

    // Shares the free descriptors between the stack and the read-ahead, and chooses the listings.
    void startListings(const QByteArray& rootHost);
    void enterNextSubFolder(std::size_t depth);
    void addFiles(std::size_t depth);
    FolderTree::Node parentOf(std::size_t depth);
    void noteUnreadable(FolderTree::Node node);
    // A scanned folder that may be entered but not listed is skipped like any unreadable folder:
    // true when the host error says so and the walk ends there, without a failure.
    bool skipUnreadableRoot(int hostError);
    // Out of descriptors or memory: the walk reads alone from here and keeps half as many folders
    // open. False when there was nothing left to give back.
    bool relieve();
    void popFrame();
    // FolderHandles::Stack
    [[nodiscard]] QByteArray hostName(std::size_t depth) const override;
    [[nodiscard]] bool hasFoldersToEnter(std::size_t depth) const override;

    const FileSystemObject& m_fileSystem;
    FolderTree& m_tree;
    ScanCounters& m_counters;
    const ThreadPolicy& m_threads;
    Progress m_progress;
    Heartbeat m_heartbeat;
    Entering m_entering;
    StopSignal m_stop;
    int m_readAheadThreads;
    int m_readAheadThreadsUsed = 0;
    HandleTally m_tally;  // every folder this walk and its read-ahead hold open

    std::unique_ptr<DirectoryReader> m_reader;  // made for each walk
    FolderHandles m_handles;
    std::unique_ptr<ListingSource> m_listings;
    bool m_readsAhead = false;    // m_listings is the read-ahead
    std::vector<Frame> m_frames;  // the stack; reused from walk to walk
    std::size_t m_depth = 0;      // frames in use
    SubFolderRead m_read;
    QString m_rootPath;
    FolderTree::Node m_rootNode = 0;
    bool m_rootOnPseudoFileSystem = false;

    int m_unreadableCount = 0;
    std::vector<FolderTree::Node> m_unreadableNodes;
};
