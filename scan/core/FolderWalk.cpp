#include "FolderWalk.h"

#include "platform/Failure.h"
#include "platform/FaultInjection.h"
#include "platform/FileSystemObject.h"
#include "platform/NameOrder.h"
#include "scan/core/FolderReadAhead.h"

#include <algorithm>
#include <limits>
#include <thread>

namespace {

// Folders on the stack that stay open for their next sub-folder; shallower ones are closed and
// opened again from an ancestor when the walk comes back to them.
constexpr std::size_t maxOpenHandles = 48;
constexpr int maxReadAheadThreads = 8;
// Folders the read-ahead keeps open beyond the walk's own, however many descriptors are free.
// A deep tree with a few sub-folders in each folder needs about a thousand for the workers to
// keep busy; many more only spreads them over parts of the tree the walk needs much later.
constexpr int maxReadAheadHeld = 1024;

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

// How a walk shares the descriptors the process has free when it starts. The rest of the
// program keeps a share; the walk keeps room for its own stack and the two folders it opens at
// a time; the read-ahead gets what is left, each worker one folder it reads and one it may
// keep past the limit while others check it. Too little for that, and the walk reads alone.
struct DescriptorPlan {
    std::size_t walkOpen = 1;  // folders on the walk's stack kept open
    int threads = 0;           // read-ahead workers
    int holdLimit = 0;         // the read-ahead keeps nothing open past this tally
};

DescriptorPlan planDescriptors(int freeDescriptors, int requestedThreads) {
    DescriptorPlan plan;
    const int forTheProgram = std::clamp(freeDescriptors / 8, 1, 64);
    const int budget = freeDescriptors - forTheProgram;
    plan.walkOpen = std::size_t(std::clamp(budget / 4, 1, int(maxOpenHandles)));
    const int left = budget - int(plan.walkOpen) - 2;
    const int threads = std::min(requestedThreads, left / 3);
    if (threads < 1)
        return plan;
    plan.threads = threads;
    plan.holdLimit = int(plan.walkOpen) + std::min(left - 2 * threads, maxReadAheadHeld);
    return plan;
}

}  // namespace

struct FolderWalk::Frame {
    FolderTree::Node node = 0;  // 0 for the scanned folder: its node is found by key
    DirectoryListing listing;
    std::uint32_t next = 0;  // the next sub-folder to enter
    std::shared_ptr<FolderHandle> handle;
    std::shared_ptr<FolderReadAhead::Batch> batch;
};

FolderWalk::FolderWalk(const FileSystemObject& fileSystem, FolderTree& tree, ScanCounters& counters)
    : m_fileSystem(fileSystem),
      m_tree(tree),
      m_counters(counters),
      m_readAheadThreads(defaultReadAheadThreads()),
      m_tally(std::make_shared<std::atomic<int>>(0)) {}

FolderWalk::~FolderWalk() = default;

int FolderWalk::defaultReadAheadThreads() {
    const unsigned processors = std::thread::hardware_concurrency();
    if (processors <= 1)
        return 0;
    return std::min(maxReadAheadThreads, int(processors) - 1);
}

void FolderWalk::scanFolder(const QString& path) {
    m_unreadableCount = 0;
    m_unreadablePaths.clear();
    m_rootNode = 0;

    const FileSystemFolder folder = m_fileSystem.GetFolder(path);
    m_rootPath = folder.Path();
    m_rootHost = folder.hostPath();
    const int fd = DirectoryReader::openFolder(m_rootHost);
    if (fd < 0)
        throw FileSystemObject::failureOfHostError(-fd);
    auto rootHandle = std::make_shared<FolderHandle>(fd, m_tally);
    // The scanned folder is entered whatever it is; on a kernel file system its sub-folders
    // are listed but not entered.
    m_rootOnPseudoFileSystem = DirectoryReader::isPseudoFileSystem(fd);

    if (m_frames.empty())
        m_frames.emplace_back();
    Frame& root = m_frames[0];
    root.node = 0;
    root.next = 0;
    const int error = m_reader.read(fd, root.listing, [this] { return m_rootPath; });
    if (error != 0)
        throw FileSystemObject::failureOfHostError(error);
    NameOrder::sort(root.listing);
    m_counters.subFolderTotal = qint64(root.listing.folderCount);

    // Whatever way the walk ends, the workers stop, and the folders it holds open go with it.
    // The handles count themselves in the tally, which they own with the walk: they may be let
    // go in any order.
    struct Cleanup {
        FolderWalk& walk;
        ~Cleanup() {
            walk.m_readAhead.reset();
            while (walk.m_depth > 0)
                walk.popFrame();
            walk.m_read.reset();
        }
    } cleanup{*this};

    m_depth = 1;
    m_handlesOpen = 0;
    m_lowestOpen = 0;
    m_readAheadThreadsUsed = 0;
    if (root.listing.folderCount > 0) {
        keepHandle(root, std::move(rootHandle));
        const DescriptorPlan plan =
            planDescriptors(DirectoryReader::freeDescriptors(), m_readAheadThreads);
        m_maxOpen = plan.walkOpen;
        if (plan.threads > 0) {
            m_readAhead = std::make_unique<FolderReadAhead>(plan.threads, m_tally, plan.holdLimit);
            m_readAheadThreadsUsed = plan.threads;
        }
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
    Frame& frame = m_frames[depth];
    const bool enter = depth > 0 || !m_rootOnPseudoFileSystem;
    if (enter && m_readAhead && !frame.batch && frame.next == 0 && m_readAhead->mayHoldAnother()) {
        // Nobody reads ahead below this folder yet (the scanned folder, or a worker had no
        // descriptor to spare): hand its sub-folders over now.
        if (handleOf(depth) >= 0) {
            frame.batch = m_readAhead->submit(frame.handle, frame.listing,
                                              FaultInjection::any() ? keyOf(depth) : QString());
        }
    }
    const std::uint32_t index = frame.next++;
    const DirectoryListing::Entry entry = frame.listing.entries[index];
    const char* name = frame.listing.name(entry);

    increment(m_counters.folderCount);
    if (depth == 0) {
        increment(m_counters.subFoldersStarted);
        if (m_progress)
            m_progress(m_counters.subFoldersStarted, m_counters.subFolderTotal);
    }
    const FolderTree::Node node =
        m_tree.addChild(parentOf(depth), name, entry.nameLength, FolderTree::State::Read);

    if (!enter) {
        m_tree.setState(node, FolderTree::State::NotEntered);
        if (frame.next == frame.listing.folderCount)
            dropHandle(frame);
        return;
    }
    SubFolderRead& read = m_read;
    std::shared_ptr<FolderReadAhead::Batch> childBatch;
    bool readHere = !frame.batch;
    if (frame.batch) {
        m_readAhead->take(*frame.batch, index, m_reader, read, childBatch);
        // A worker out of descriptors says nothing about the folder: read it here once more.
        readHere = endsTheWalk(read.error);
    }
    if (readHere) {
        readHereAt(depth, name, node);
        // Out of descriptors or memory: give back what the walk can spare and try again, down
        // to one thread and one folder held open; only then does the walk give up.
        while (endsTheWalk(read.error) && relieveDescriptors()) {
            childBatch.reset();
            readHereAt(depth, name, node);
        }
    }
    if (frame.next == frame.listing.folderCount) {
        frame.batch.reset();
        dropHandle(frame);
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
    child.batch = std::move(childBatch);
    dropHandle(child);
    ++m_depth;
    if (child.listing.folderCount > 0 && !child.batch) {
        // A folder whose sub-folders nobody reads yet keeps itself open for them (or is opened
        // again from an ancestor when the walk gets there).
        keepHandle(child, std::move(read.handle));
        closeHandlesBeyondLimit();
    }
    read.handle.reset();
}

void FolderWalk::readHereAt(std::size_t depth, const char* name, FolderTree::Node node) {
    const int parentFd = handleOf(depth);
    if (parentFd < 0) {
        m_read.reset();
        m_read.error = -parentFd;
        return;
    }
    m_read.read(m_reader, parentFd, name, FaultInjection::any() ? m_tree.key(node) : QString(),
                true, m_tally);
}

bool FolderWalk::relieveDescriptors() {
    if (!m_readAhead && m_maxOpen <= 1)
        return false;
    // Batches hold folders open for the workers; the walk reads on alone from here.
    for (std::size_t depth = 0; depth < m_depth; ++depth)
        m_frames[depth].batch.reset();
    m_readAhead.reset();
    m_maxOpen = std::max<std::size_t>(1, m_maxOpen / 2);
    closeHandlesBeyondLimit();
    return true;
}

QString FolderWalk::keyOf(std::size_t depth) const {
    return depth == 0 ? m_rootPath : m_tree.key(m_frames[depth].node);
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
    Frame& frame = m_frames[m_depth - 1];
    frame.batch.reset();
    dropHandle(frame);
    --m_depth;
    m_lowestOpen = std::min(m_lowestOpen, m_depth);
}

void FolderWalk::noteUnreadable(FolderTree::Node node) {
    if (m_unreadableCount < std::numeric_limits<int>::max())
        ++m_unreadableCount;
    if (m_unreadablePaths.size() < UnreadableListed)
        m_unreadablePaths << m_tree.key(node);
}

int FolderWalk::handleOf(std::size_t depth) {
    if (m_frames[depth].handle)
        return m_frames[depth].handle->fd();
    // Open it again, one name at a time from the nearest ancestor still open (never through a
    // link), keeping on the way the folders that still have sub-folders to enter, as far as the
    // limit of open folders allows: the deepest are kept, as the walk needs them first.
    std::size_t start = depth;
    while (start > 0 && !m_frames[start - 1].handle)
        --start;
    std::shared_ptr<FolderHandle> current;
    if (start == 0) {
        const int fd = DirectoryReader::openFolder(m_rootHost);
        if (fd < 0)
            return fd;
        current = std::make_shared<FolderHandle>(fd, m_tally);
        m_lowestOpen = 0;
        if (depth == 0 || m_frames[0].next < m_frames[0].listing.folderCount) {
            keepHandle(m_frames[0], current);
        }
        start = 1;
    } else {
        current = m_frames[start - 1].handle;
        m_lowestOpen = std::min(m_lowestOpen, start - 1);
    }
    for (std::size_t k = start; k <= depth; ++k) {
        const QByteArray name = m_tree.hostName(m_frames[k].node).toByteArray();
        const int fd = DirectoryReader::openChild(current->fd(), name.constData());
        if (fd < 0)
            return fd;
        current = std::make_shared<FolderHandle>(fd, m_tally);
        if (k == depth || m_frames[k].next < m_frames[k].listing.folderCount) {
            keepHandle(m_frames[k], current);
            closeHandlesBeyondLimit();
        }
    }
    return m_frames[depth].handle->fd();
}

void FolderWalk::keepHandle(Frame& frame, std::shared_ptr<FolderHandle> handle) {
    if (!handle)
        return;
    if (!frame.handle)
        ++m_handlesOpen;
    frame.handle = std::move(handle);
}

void FolderWalk::dropHandle(Frame& frame) {
    if (!frame.handle)
        return;
    frame.handle.reset();
    --m_handlesOpen;
}

void FolderWalk::closeHandlesBeyondLimit() {
    // The shallowest go first: the walk needs them again only after everything below is done.
    while (m_handlesOpen > m_maxOpen && m_lowestOpen + 1 < m_depth) {
        dropHandle(m_frames[m_lowestOpen]);
        ++m_lowestOpen;
    }
}
