#pragma once

#include "platform/DriveHealth.h"
#include "platform/Failure.h"
#include "platform/FileSystemObject.h"
#include "scan/core/FolderTree.h"
#include "scan/core/FolderTreeModel.h"
#include "scan/core/ScanCounters.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class DriveCall;
class ReportText;
class ThreadPolicy;
struct WalkJob;

// A folder-scan window's scan: what the window keeps between scans (the file-system object, the
// counters, the folder tree with the model its tree view shows, and what the last walk could not
// read) and the scan command itself, step by step, with its rules: the path box normalised, the
// scan path trimmed of its trailing backslashes, the root node, the walk (ScanFolder) and the
// report (WriteResults).
//
// The scan does not know the window's controls. It asks the window, through Window, for each step
// that touches them, in the command's order; tells the progress as caption texts; and ends every
// run with `completed` or `aborted`. The caption's repainting, the message boxes and the event
// loop stay with the window.
//
// The walk reads folders, which may wait on a drive for any time: it runs on a thread of its own,
// on a tree, counters and file-system object of its own, while the window waits for it with its
// event loop turning. The steps after it run when it has finished, in order; a walk that was
// stopped is left behind and nothing of it reaches the window.
class FolderScan : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderScan)

public:
    // The window's side of the scan command. Each call runs to its end before the scan goes on:
    // emptying the results box runs its change handling. Writing the path box starts its path
    // check, which may wait on a drive: the scan goes on from whenPathChecked.
    class Window {
    public:
        virtual ~Window() = default;
        [[nodiscard]] virtual QString pathBoxText() const = 0;
        virtual void writePathBox(const QString& text) = 0;
        // Calls `then` once the path check of the last write has given its answer (at once when
        // it has), with false when the check was given up instead: the scan then stops.
        virtual void whenPathChecked(std::function<void(bool checked)> then) { then(true); }
        // The scan's last write of the path box: the folder it has just walked, whose check
        // needs no drive.
        virtual void writeScannedPath(const QString& path) { writePathBox(path); }
        virtual void emptyResults() = 0;
        virtual void setCaption(const QString& caption) = 0;
        // Shows the window and makes it the frame's active window.
        virtual void bringForward() = 0;
        // Expands the tree view's root node.
        virtual void expandRoot() = 0;
        // The report replaces the results box's text in one change; the box keeps it (and the
        // tree it reads) until it is given another text.
        virtual void assignResults(std::shared_ptr<const ReportText> report) = 0;
        // The walk has started on its thread: the window shows how far it gets and lets a person
        // stop it. Nothing waits here; the scan goes on when the walk has finished.
        virtual void walkStarted(DriveCall& walk) { Q_UNUSED(walk) }
    };

    // What the walk has found so far, for the window to show while it waits.
    struct WalkProgress {
        qint64 folders = 0;
        qint64 files = 0;
        QString folderBeingRead;  // the name of the folder the walk is entering or reading
    };

    explicit FolderScan(QObject* parent = nullptr);
    ~FolderScan() override;

    [[nodiscard]] const FolderTree& tree() const { return *m_tree; }
    // The same, shared with whoever reads it on another thread (a save): a later scan makes a
    // new tree and leaves this one as it is.
    [[nodiscard]] std::shared_ptr<const FolderTree> sharedTree() const { return m_tree; }
    [[nodiscard]] FolderTreeModel& model() { return m_model; }
    [[nodiscard]] const ScanCounters& counters() const { return m_counters; }
    // The path the last run scanned (or tried to): the path box's text without its trailing
    // backslashes.
    [[nodiscard]] const QString& scanPath() const { return m_path; }
    // Folders that the last walk could not read (the scanned folder itself when it may be
    // entered but not listed), and the paths of every one of them, in walk order.
    [[nodiscard]] int unreadableCount() const { return m_unreadableCount; }
    [[nodiscard]] QStringList unreadablePaths() const;
    // True from run() until `completed` or `aborted` (a second command meanwhile is ignored).
    [[nodiscard]] bool isRunning() const { return m_running; }
    // Scans running in the whole program (the tests wait until none is left).
    [[nodiscard]] static int runsInProgress();
    // Why the last run was aborted; nothing after a completed one or a stopped one.
    [[nodiscard]] const std::optional<Failure>& failure() const { return m_failure; }
    // The helper threads of the walk and the report: the host's by default. The policy must
    // outlive the scan's walks, a walk left behind on a drive that does not answer included.
    void setThreads(const ThreadPolicy& threads) { m_threads = &threads; }
    // The kind of reader the walk lists folders with: the host's by default. It must outlive
    // the scan's walks as the policy does.
    void setReaders(const DirectoryReader::Kind& readers) { m_readers = &readers; }
    // True when the last run was stopped (stop()) rather than finished or failed.
    [[nodiscard]] bool wasStopped() const { return m_stopped; }
    // True while the walk runs on its thread; walkProgress() then says how far it got.
    [[nodiscard]] bool isWalking() const;
    [[nodiscard]] WalkProgress walkProgress() const;

    // Stops a running scan at once, also while the walk waits on a drive that does not answer:
    // the walk's thread is left to return when it can, and what it found is thrown away. The
    // scan ends as a failed one ends (`aborted`, the tree empty, no report), with wasStopped()
    // and no failure(). Does nothing when no walk runs.
    void stop();

    // The scan command in the window, from the path box's text to the report. It returns once
    // the path check or the walk waits; the window must outlive the run. Emits `completed`
    // with the scan path or `aborted` (failure() says why); what a failed scan leaves is what it
    // had done by then: the nodes added so far, an empty results box, the caption as last set
    // unless that was a progress text: then the caption is the path box's text again.
    void run(Window& window);

    // The path a path box text scans: its trailing backslashes dropped while it is longer than
    // three characters, so a drive root such as C:\ keeps its own.
    [[nodiscard]] static QString scanPathOf(const QString& pathBoxText);
    // The path box as the scan's first step writes it back: NormalizeFolderPath of the full path
    // the text means. A host path ("/usr/doc", "~/x") is first put in its Windows spelling and a
    // root-relative one ("\\usr\\doc") given the current drive, so that either is scanned
    // with the tree, report and caption of its full form; an empty box stays empty (a lone
    // backslash would be taken for the drive's root).
    [[nodiscard]] static QString normalizedPathBox(const QString& pathBoxText);

    // Starts the walk of everything below path (its root node is in the tree) on a thread of
    // its own, taking the tree with it; the deeper levels run inside the walk on its own stack.
    // The path is resolved here, on the caller's thread, and the walk takes it resolved. Throws
    // Failure at once for a path that names no drive or folder (75, 76) and for a drive that is
    // not answering (DriveNotAnswering).
    void ScanFolder(const QString& path);
    // Writes the report of the tree into the window's results box. Throws Failure.
    void WriteResults(Window& window, const QString& path, qint64 folders, qint64 files);

signals:
    // The caption's progress text: each first-level folder's walk starting ("25.00% Loaded..."),
    // then the report's lines ("25.00%  Loaded Results...").
    void progress(const QString& caption);
    // A run begins, before its first step.
    void started();
    // The walk runs on its thread from here; walkProgress() tells how far it got.
    void walkStarted();
    // The walk has finished, before anything of it reaches the window (the tree, the report, a
    // box naming what it could not read).
    void walkEnded();
    // The walk was stopped (stop(), or its window closed): nothing of it reaches the window.
    void stopped();
    void completed(const QString& path);
    void aborted();

private:
    // Gives the scan and its model a new, empty tree.
    void useNewTree();
    // The command's steps after the path check up to the walk, which they start; then what
    // runs when the walk ends. Throws Failure.
    void continueRun(Window& window);
    void startSteps(Window& window);
    // The steps after the walk, once it has finished. Throws Failure.
    void finishSteps(Window& window);
    // Takes back the walk's tree, counters and what it could not read.
    void takeWalk();
    // Ends the run: `completed` or `aborted`; window is the one the run serves, when it may still
    // be written to.
    void end(Window* window);
    struct ModelReset;

    std::shared_ptr<const FileSystemObject> m_fileSystem;
    std::shared_ptr<WalkJob> m_job;
    QPointer<DriveCall> m_walk;
    // The walk's call on its drive, judged only once the scan was given up.
    std::shared_ptr<DriveHealth::Call> m_walkOnDrive;
    QString m_path;
    ScanCounters m_counters;
    // Shared with the report that reads it (ReportText), which keeps it after a new scan began.
    std::shared_ptr<FolderTree> m_tree;
    FolderTreeModel m_model;
    std::unique_ptr<ModelReset> m_modelReset;
    int m_unreadableCount = 0;
    std::vector<FolderTree::Node> m_unreadableNodes;
    std::optional<Failure> m_failure;
    const ThreadPolicy* m_threads;
    const DirectoryReader::Kind* m_readers = &DirectoryReader::Kind::host();
    bool m_stopped = false;
    bool m_running = false;
    bool m_progressShown = false;  // this run has put a progress text in the caption
};
