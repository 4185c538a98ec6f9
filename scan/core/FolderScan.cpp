#include "FolderScan.h"

#include "common/NumberFormat.h"
#include "common/modMain.h"
#include "platform/CurrentFolder.h"
#include "platform/DriveCall.h"
#include "platform/Failure.h"
#include "platform/HostNames.h"
#include "platform/WinPath.h"
#include "scan/core/FolderWalk.h"
#include "scan/core/ReportText.h"
#include "scan/core/ResultsReport.h"
#include "scan/core/ThreadPolicy.h"

#include <atomic>
#include <mutex>
#include <new>
#include <system_error>

// What a walk works on, owned with its thread: a walk that was stopped may go on until its drive
// answers, and must find everything it touches still there.
struct WalkJob {
    std::shared_ptr<const FileSystemObject> fileSystem;
    const ThreadPolicy* threads = nullptr;
    ResolvedPath path;
    FolderTree tree;
    ScanCounters counters;
    std::optional<Failure> failure;
    int unreadableCount = 0;
    std::vector<FolderTree::Node> unreadableNodes;

    // What the window shows while it waits, written by the walk, read by the window.
    std::atomic<qint64> folders{0};
    std::atomic<qint64> files{0};
    mutable std::mutex nameMutex;
    QByteArray folderBeingRead;  // host bytes

    void tell() {
        folders.store(counters.folderCount, std::memory_order_relaxed);
        files.store(counters.fileCount, std::memory_order_relaxed);
    }
};

// The model's reset from the tree's clearing until the walk is over, however it ended: begun and
// ended once each.
struct FolderScan::ModelReset {
    explicit ModelReset(FolderTreeModel& model) : model(model) { model.beginReset(); }
    ~ModelReset() { model.endReset(); }
    ModelReset(const ModelReset&) = delete;
    ModelReset& operator=(const ModelReset&) = delete;
    FolderTreeModel& model;
};

namespace {

std::atomic<int> scansRunning{0};

void walkOnItsThread(WalkJob& job, const DriveCall::Link& link, FolderScan* scan,
                     DriveHealth::Call& onDrive) {
    try {
        FolderWalk walk(*job.fileSystem, job.tree, job.counters, *job.threads);
        // A stopped scan's walk ends at once, and its read-ahead with it, unless a drive call
        // holds them.
        walk.setStop(link.stopSignal());
        // The caption shows only the first level's progress: deeper folders do not move it.
        walk.setProgress([&link, scan](qint64 started, qint64 total) {
            const QString caption = NumberFormat::percent(double(started) / double(total)) +
                                    FolderScan::tr(" Loaded...");
            link.post([scan, caption] { emit scan->progress(caption); });
        });
        walk.setEntering([&job, &onDrive](const char* name, std::size_t length) {
            onDrive.answered();
            job.tell();
            const std::lock_guard<std::mutex> lock(job.nameMutex);
            job.folderBeingRead = QByteArray(name, qsizetype(length));
        });
        walk.setHeartbeat([&job, &onDrive] {
            onDrive.answered();
            job.tell();
        });
        walk.scanFolder(job.path);
        job.unreadableCount = walk.unreadableCount();
        job.unreadableNodes = walk.unreadableNodes();
    } catch (const Failure& failure) {
        job.failure = failure;
    } catch (const std::bad_alloc&) {
        job.failure = Failure::fromNumber(ErrorNumber::OutOfMemory);
    } catch (const std::system_error&) {
        // Not even the threads a walk cannot do without could be had.
        job.failure = Failure::fromNumber(ErrorNumber::OutOfMemory);
    } catch (const StopSignal::Stopped&) {
        // Nobody looks at what it found.
    }
    job.tell();
}

}  // namespace

FolderScan::FolderScan(QObject* parent)
    : QObject(parent),
      m_tree(std::make_shared<FolderTree>()),
      m_model(m_tree.get()),
      m_threads(&ThreadPolicy::standard()) {
    connect(this, &FolderScan::progress, this, [this] { m_progressShown = true; });
}

FolderScan::~FolderScan() = default;

int FolderScan::runsInProgress() {
    return scansRunning.load();
}

QString FolderScan::scanPathOf(const QString& pathBoxText) {
    QString path = pathBoxText;
    while (path.endsWith(u'\\') && path.size() > 3)
        path.chop(1);
    return path;
}

bool FolderScan::isWalking() const {
    return m_walk != nullptr && m_walk->isRunning();
}

FolderScan::WalkProgress FolderScan::walkProgress() const {
    WalkProgress progress;
    if (!m_job)
        return progress;
    progress.folders = m_job->folders.load(std::memory_order_relaxed);
    progress.files = m_job->files.load(std::memory_order_relaxed);
    QByteArray name;
    {
        const std::lock_guard<std::mutex> lock(m_job->nameMutex);
        name = m_job->folderBeingRead;
    }
    progress.folderBeingRead = HostNames::toDisplay(name);
    return progress;
}

void FolderScan::run(Window& window) {
    if (m_running)
        return;
    m_running = true;
    ++scansRunning;
    m_failure.reset();
    m_stopped = false;
    m_progressShown = false;
    emit started();
    window.writePathBox(normalizedPathBox(window.pathBoxText()));
    // The steps after the path check wait for its answer; given up, the scan stops there.
    window.whenPathChecked([this, &window](bool checked) {
        if (!checked) {
            m_stopped = true;
            end(nullptr);
            return;
        }
        continueRun(window);
    });
}

void FolderScan::continueRun(Window& window) {
    try {
        startSteps(window);
    } catch (const Failure& failure) {
        m_failure = failure;
    } catch (const std::bad_alloc&) {
        m_failure = Failure::fromNumber(ErrorNumber::OutOfMemory);
    } catch (const std::system_error&) {
        // Not even the walk's own thread could be had.
        m_failure = Failure::fromNumber(ErrorNumber::OutOfMemory);
    }
    if (!m_walk) {
        end(&window);
        return;
    }
    DriveCall& walk = *m_walk;
    // The rest of the command runs when the walk has finished, from the event loop.
    connect(&walk, &DriveCall::finished, this, [this, &window] {
        emit walkEnded();
        m_walkOnDrive.reset();
        takeWalk();
        try {
            if (m_failure)
                throw *m_failure;
            finishSteps(window);
        } catch (const Failure& failure) {
            m_failure = failure;
        } catch (const std::bad_alloc&) {
            m_failure = Failure::fromNumber(ErrorNumber::OutOfMemory);
        }
        end(&window);
    });
    connect(&walk, &DriveCall::abandoned, this, [this] {
        // A walk left waiting on its drive now counts as a call that drive has not answered.
        if (m_walkOnDrive)
            m_walkOnDrive->judge();
        m_walkOnDrive.reset();
        m_stopped = true;
        emit stopped();
        m_job.reset();
        end(nullptr);
    });
    emit walkStarted();
    window.walkStarted(walk);
}

void FolderScan::stop() {
    if (isWalking())
        m_walk->abandon();
}

QStringList FolderScan::unreadablePaths() const {
    QStringList paths;
    paths.reserve(qsizetype(m_unreadableNodes.size()));
    for (const FolderTree::Node node : m_unreadableNodes) {
        if (m_tree->contains(node))
            paths << m_tree->key(node);
    }
    return paths;
}

QString FolderScan::normalizedPathBox(const QString& pathBoxText) {
    if (pathBoxText.isEmpty())
        return pathBoxText;
    if (WinPath::hostPathOfText(pathBoxText)) {
        const QString windows = WinPath::windowsFormOf(pathBoxText);
        // A host path that no drive holds stays as typed: normalised, it would name a folder of
        // the current drive. The walk then tells that it is not found.
        return windows == pathBoxText ? pathBoxText : modMain::NormalizeFolderPath(windows);
    }
    if (pathBoxText.startsWith(u'\\'))
        return modMain::NormalizeFolderPath(QString(CurrentFolder::drive()) + u':' + pathBoxText);
    return modMain::NormalizeFolderPath(pathBoxText);
}

void FolderScan::startSteps(Window& window) {
    window.emptyResults();
    m_counters.clear();
    m_unreadableCount = 0;
    m_unreadableNodes.clear();
    window.setCaption(QString());
    // The view shows nothing from here until the walk has ended, so that a repaint meanwhile
    // never reaches a half-built tree.
    m_modelReset = std::make_unique<ModelReset>(m_model);
    // A tree of its own: the one before stays with the report that reads it, until that goes.
    useNewTree();
    window.bringForward();
    m_fileSystem = std::make_shared<FileSystemObject>(*m_readers);
    m_path = scanPathOf(window.pathBoxText());
    m_tree->addRoot(m_path);
    ScanFolder(m_path);
}

void FolderScan::ScanFolder(const QString& path) {
    if (!m_fileSystem)
        m_fileSystem = std::make_shared<FileSystemObject>(*m_readers);
    // Resolved here, once: the walk's thread never reads the current folders or the drives.
    ResolvedPath resolved = WinPath::resolve(path);
    const QByteArray drive = DriveHealth::driveOf(resolved.hostPath());
    if (!DriveHealth::isAnswering(drive))
        throw Failure::fromNumber(ErrorNumber::DriveNotAnswering);
    m_job = std::make_shared<WalkJob>();
    m_job->fileSystem = m_fileSystem;
    m_job->threads = m_threads;
    m_job->path = std::move(resolved);
    // The walk takes the tree with the root node; the scan's own stays empty until it is back.
    // A tree that a report still reads stays as it is: the walk gets a copy.
    if (m_tree.use_count() > 1)
        m_job->tree = *m_tree;
    else
        m_job->tree = std::move(*m_tree);
    useNewTree();
    m_job->counters = m_counters;
    // Not judged while the scan runs: a walk waits for its drive as long as it takes.
    m_walkOnDrive = std::make_shared<DriveHealth::Call>(drive, false);
    m_walk = new DriveCall(
        [job = m_job, scan = this, onDrive = m_walkOnDrive](const DriveCall::Link& link) mutable {
            walkOnItsThread(*job, link, scan, *onDrive);
            onDrive.reset();  // the drive has answered the walk's last call
        },
        this, m_threads->starter(), "walk");
}

void FolderScan::takeWalk() {
    m_tree = std::make_shared<FolderTree>(std::move(m_job->tree));
    m_model.setTree(m_tree.get());
    m_job->tree.clear();
    m_counters = m_job->counters;
    m_unreadableCount = m_job->unreadableCount;
    m_unreadableNodes = std::move(m_job->unreadableNodes);
    if (m_job->failure)
        m_failure = m_job->failure;
    m_job.reset();
}

void FolderScan::useNewTree() {
    m_tree = std::make_shared<FolderTree>();
    m_model.setTree(m_tree.get());
}

void FolderScan::finishSteps(Window& window) {
    m_modelReset.reset();
    window.expandRoot();
    WriteResults(window, m_path, m_counters.folderCount, m_counters.fileCount);
    window.setCaption(m_path);
    window.writeScannedPath(m_path);
}

void FolderScan::end(Window* window) {
    m_walkOnDrive.reset();
    if (m_walk) {
        m_walk->disconnect(this);
        m_walk->deleteLater();
        m_walk = nullptr;
    }
    // When the walk failed, the nodes added so far become visible.
    m_modelReset.reset();
    if (m_failure && m_progressShown && window) {
        // A failed scan leaves no progress text behind, which would read as a scan still running.
        window->setCaption(window->pathBoxText());
    }
    m_running = false;
    --scansRunning;
    if (m_failure || m_stopped)
        emit aborted();
    else
        emit completed(m_path);
}

void FolderScan::WriteResults(Window& window, const QString& path, qint64 folders, qint64 files) {
    // The report is composed from the tree whenever the box reads it: what is made now is its
    // index, on helpers. The tree is the report's from here on; a new scan makes a new one.
    auto report = std::make_shared<const ReportText>(m_tree, path, folders, files, *m_threads);
    // The caption tells the report's lines as it always has, each change of the percentage once.
    ResultsReport::forEachProgress(
        m_tree->count(), [this](std::uint64_t done, std::uint64_t count) {
            emit progress(NumberFormat::percent(double(done) / double(count)) +
                          tr("  Loaded Results..."));
        });
    window.assignResults(std::move(report));
}
