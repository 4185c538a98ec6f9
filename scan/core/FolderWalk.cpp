#include "FolderWalk.h"

#include "platform/Failure.h"
#include "platform/FileSystemObject.h"
#include "platform/NameOrder.h"
#include "scan/core/InlineListings.h"
#include "scan/core/ReadAheadListings.h"
#include "scan/core/ThreadPolicy.h"

#include <limits>

namespace {

void increment(qint64& counter) {
    if (counter >= ScanCounters::largest) {
        throw Failure::fromNumber(ErrorNumber::Overflow);
    }
    ++counter;
}

// Errors that say nothing about the folder but about the process: they end the walk, unless
// giving descriptors back lets the walk go on.
bool endsTheWalk(int hostError) {
    return DirectoryReader::isOutOfResources(hostError);
}

}  // namespace

struct FolderWalk::Frame {
    FolderTree::Node node = 0;  // 0 for the scanned folder: its node is found by key
    DirectoryListing listing;
    std::uint32_t next = 0;  // the next sub-folder to enter
};

FolderWalk::FolderWalk(const FileSystemObject& fileSystem, FolderTree& tree, ScanCounters& counters,
                       const ThreadPolicy& threads)
    : m_fileSystem(fileSystem),
      m_tree(tree),
      m_counters(counters),
      m_threads(threads),
      m_readAheadThreads(threads.readAheadWorkers()),
      m_tally(std::make_shared<std::atomic<int>>(0)),
      m_handles(*this, m_tally) {}

FolderWalk::FolderWalk(const FileSystemObject& fileSystem, FolderTree& tree, ScanCounters& counters)
    : FolderWalk(fileSystem, tree, counters, ThreadPolicy::standard()) {}

FolderWalk::~FolderWalk() = default;

void FolderWalk::scanFolder(const QString& path) {
    scanFolder(WinPath::resolve(path));
}

void FolderWalk::scanFolder(const ResolvedPath& path) {
    m_unreadableCount = 0;
    m_unreadableNodes.clear();
    m_rootNode = 0;

    const FileSystemFolder folder = m_fileSystem.GetFolder(path);
    m_rootPath = folder.Path();
    const QByteArray rootHost = folder.hostPath();
    const int fd = DirectoryReader::openFolder(rootHost);
    if (fd < 0) {
        if (skipUnreadableRoot(-fd))
            return;
        throw FileSystemObject::failureOfHostError(-fd);
    }
    auto rootHandle = std::make_shared<FolderHandle>(fd, m_tally);
    // The scanned folder is entered whatever it is; on a kernel file system its sub-folders
    // are listed but not entered.
    m_rootOnPseudoFileSystem = DirectoryReader::isPseudoFileSystem(fd);

    if (m_frames.empty())
        m_frames.emplace_back();
    Frame& root = m_frames[0];
    root.node = 0;
    root.next = 0;
    m_reader = m_fileSystem.readers().make();
    const int error = m_reader->read(fd, root.listing);
    if (error != 0) {
        if (skipUnreadableRoot(error))
            return;
        throw FileSystemObject::failureOfHostError(error);
    }
    // A walk stopped while its drive held the first read goes no further: no helper starts.
    m_stop.throwIfStopped();
    NameOrder::sort(root.listing);
    m_counters.subFolderTotal = qint64(root.listing.folderCount);

    // Whatever way the walk ends, the workers stop, and the folders it holds open go with it.
    // The handles count themselves in the tally, which they own with the walk: they may be let
    // go in any order.
    struct Cleanup {
        FolderWalk& walk;
        ~Cleanup() {
            walk.m_listings.reset();
            while (walk.m_depth > 0)
                walk.popFrame();
            walk.m_handles.clear();
            walk.m_read.reset();
        }
    } cleanup{*this};

    m_depth = 1;
    m_readAheadThreadsUsed = 0;
    if (root.listing.folderCount > 0) {
        startListings(rootHost);
        m_handles.keep(0, std::move(rootHandle));
    } else {
        m_handles.start(rootHost, 1);
        m_handles.push();
    }
    rootHandle.reset();

    constexpr unsigned heartbeatFolders = 256;
    unsigned untilHeartbeat = heartbeatFolders;
    while (m_depth > 0) {
        if (m_heartbeat && --untilHeartbeat == 0) {
            untilHeartbeat = heartbeatFolders;
            m_heartbeat();
        }
        const std::size_t top = m_depth - 1;
        if (m_frames[top].next < m_frames[top].listing.folderCount) {
            enterNextSubFolder(top);
        } else {
            addFiles(top);
            popFrame();
        }
    }
    if (m_listings)
        m_listings->finish();
}

void FolderWalk::startListings(const QByteArray& rootHost) {
    const FolderHandles::Plan plan =
        FolderHandles::plan(DirectoryReader::freeDescriptors(), m_readAheadThreads);
    m_handles.start(rootHost, plan.walkOpen);
    m_handles.push();
    if (plan.threads > 0) {
        auto readAhead = std::make_unique<ReadAheadListings>(
            m_handles, *m_reader, m_tally, m_threads, plan.threads, plan.holdLimit,
            m_fileSystem.readers(), m_stop);
        m_readAheadThreadsUsed = readAhead->workers();
        if (m_readAheadThreadsUsed > 0) {
            m_listings = std::move(readAhead);
            m_readsAhead = true;
            return;
        }
    }
    m_listings = std::make_unique<InlineListings>(m_handles, *m_reader, m_tally);
    m_readsAhead = false;
}

FolderTree::Node FolderWalk::parentOf(std::size_t depth) {
    if (depth > 0)
        return m_frames[depth].node;
    if (m_rootNode == 0) {
        // The children of the scanned folder go under the node whose key is its Path; when the
        // scan path was spelled otherwise, there is none.
        m_rootNode = m_tree.findKey(m_rootPath);
        if (m_rootNode == 0)
            throw Failure::fromNumber(ErrorNumber::ElementNotFound);
    }
    return m_rootNode;
}

void FolderWalk::enterNextSubFolder(std::size_t depth) {
    m_stop.throwIfStopped();
    Frame& frame = m_frames[depth];
    const bool enter = depth > 0 || !m_rootOnPseudoFileSystem;
    const std::uint32_t index = frame.next++;
    const DirectoryListing::Entry entry = frame.listing.entries[index];
    const char* name = frame.listing.name(entry);
    const bool last = frame.next == frame.listing.folderCount;

    increment(m_counters.folderCount);
    if (depth == 0) {
        increment(m_counters.subFoldersStarted);
        if (m_progress)
            m_progress(m_counters.subFoldersStarted, m_counters.subFolderTotal);
    }
    const FolderTree::Node node =
        m_tree.addChild(parentOf(depth), name, entry.nameLength, FolderTree::State::Read);
    if (m_entering)
        m_entering(name, entry.nameLength);

    if (!enter) {
        m_tree.setState(node, FolderTree::State::NotEntered);
        if (last)
            m_handles.drop(depth);
        return;
    }
    SubFolderRead& read = m_read;
    m_listings->read(depth, frame.listing, index, read);
    // Out of descriptors or memory: give back what the walk can spare and try again, down to
    // one thread and one folder held open; only then does the walk give up.
    while (endsTheWalk(read.error) && relieve())
        m_listings->read(depth, m_frames[depth].listing, index, read);
    if (last) {
        m_listings->finished(depth);
        m_handles.drop(depth);
    }

    if (read.error != 0) {
        if (endsTheWalk(read.error))
            throw FileSystemObject::failureOfHostError(read.error);
        m_tree.setState(node, FolderTree::State::Unreadable);
        noteUnreadable(node);
        return;
    }
    if (read.notEntered) {
        m_tree.setState(node, FolderTree::State::NotEntered);
        return;
    }

    if (m_frames.size() <= m_depth)
        m_frames.emplace_back();
    Frame& child = m_frames[m_depth];
    child.node = node;
    child.next = 0;
    std::swap(child.listing, read.listing);
    m_listings->entered(m_depth);
    m_handles.push();
    if (child.listing.folderCount > 0 && !m_listings->readsBelow(m_depth)) {
        // A folder whose sub-folders nobody reads yet keeps itself open for them (or is opened
        // again from an ancestor when the walk gets there).
        m_handles.keep(m_depth, std::move(read.handle));
    }
    ++m_depth;
    read.handle.reset();
}

bool FolderWalk::relieve() {
    bool relieved = false;
    if (m_readsAhead) {
        // Batches hold folders open for the workers; the walk reads on alone from here.
        m_listings = std::make_unique<InlineListings>(m_handles, *m_reader, m_tally);
        m_readsAhead = false;
        relieved = true;
    }
    return m_handles.relieve() || relieved;
}

QByteArray FolderWalk::hostName(std::size_t depth) const {
    return m_tree.hostName(m_frames[depth].node).toByteArray();
}

bool FolderWalk::hasFoldersToEnter(std::size_t depth) const {
    return m_frames[depth].next < m_frames[depth].listing.folderCount;
}

void FolderWalk::addFiles(std::size_t depth) {
    const Frame& frame = m_frames[depth];
    const std::size_t count = frame.listing.entries.size();
    for (std::size_t i = frame.listing.folderCount; i < count; ++i) {
        const DirectoryListing::Entry& entry = frame.listing.entries[i];
        increment(m_counters.fileCount);
        m_tree.addChild(parentOf(depth), frame.listing.name(entry), entry.nameLength,
                        FolderTree::State::File);
    }
}

void FolderWalk::popFrame() {
    --m_depth;
    if (m_listings)
        m_listings->finished(m_depth);
    m_handles.pop();
}

void FolderWalk::noteUnreadable(FolderTree::Node node) {
    if (m_unreadableCount < std::numeric_limits<int>::max())
        ++m_unreadableCount;
    m_unreadableNodes.push_back(node);
}

bool FolderWalk::skipUnreadableRoot(int hostError) {
    if (Failure::fromHostError(hostError).number() != ErrorNumber::PermissionDenied)
        return false;
    // The scan's root is the tree's one node without a parent; nothing is added below it.
    const FolderTree::Node root = m_tree.topLevel(0);
    if (root == 0)
        return false;
    m_tree.setState(root, FolderTree::State::Unreadable);
    noteUnreadable(root);
    return true;
}

QStringList FolderWalk::unreadablePaths() const {
    QStringList paths;
    paths.reserve(qsizetype(m_unreadableNodes.size()));
    for (const FolderTree::Node node : m_unreadableNodes)
        paths << m_tree.key(node);
    return paths;
}
