#pragma once

#include "platform/CurrentFolder.h"
#include "platform/DirectoryReader.h"
#include "scan/core/FolderScan.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class DriveAsk;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QTreeView;
class ReportView;
class FormPage;
class SaveDialog;
class SaveInProgress;
class ScanSteps;

// A folder-scan window: a child of the frame in which a folder is named, walked into the folder
// tree and summarised in the results report. Any number may be open. The window neither opens
// nor hosts windows itself: whoever makes it (the frame's keeper of folder-scan windows) runs its
// Load, hosts it, serves its newWindowWanted and knows which one is the primary window.
class frmMain : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmMain)

public:
    frmMain();
    ~frmMain() override;

    // The window's opening steps; its maker runs them once, before it shows the window.
    void Form_Load();

    // The top-level entries of this window's menu bar, for the frame to show.
    [[nodiscard]] QList<QAction*> menuBarActions() const;
    // The frame's sub-window that hosts this window; nullptr while it stands alone.
    [[nodiscard]] QMdiSubWindow* subWindow() const;
    // True while a scan runs; the window then takes no input but Escape, which stops it.
    [[nodiscard]] bool isScanning() const;
    // Stops a running scan at once (the scan ends as a failed one, without a message), also
    // one still waiting for its path check.
    void stopScan();
    // True while the path box's check waits for its drive's answer.
    [[nodiscard]] bool isCheckingPath() const;
    // True while File > Save Results writes (or waits on its drive).
    [[nodiscard]] bool isSaving() const;
    // Gives up whatever the window waits for on a drive: a scan, the path check (the box then
    // reads as a folder not found), a save (the results are then not saved). Escape does it.
    void giveUpWaits(bool tell = true);
    // The window's scan: its tree, counters and last failure.
    [[nodiscard]] FolderScan& folderScan() const { return *m_scan; }
    // How the window asks the host about folders: the kind of reader its scans and its Browse
    // list them with, and the check before a folder typed in the path box becomes the current
    // one. The host's unless given; what is given must outlive the window.
    void setReaders(const DirectoryReader::Kind& readers);
    void setEntryCheck(const CurrentFolder::EntryCheck& entryCheck) { m_entryCheck = &entryCheck; }

    // Controls, under the names the program's forms have always used.
    QFrame* Line2 = nullptr;
    QLineEdit* Text1 = nullptr;       // the path box
    QPushButton* Command2 = nullptr;  // "Browse..."
    QLabel* Label1 = nullptr;         // the line counter
    QFrame* Line1 = nullptr;
    QTreeView* TreeView1 = nullptr;  // the folder tree
    ReportView* RichTextBox1 = nullptr;
    QPushButton* Command1 = nullptr;  // the scan button
    SaveDialog* CommonDialog1 = nullptr;

    QMenu* mnuFile = nullptr;
    QAction* mnuFileNew = nullptr;
    QAction* mnuFileSaveInfo = nullptr;
    QAction* mnuFileClose = nullptr;
    QAction* mnuFileExit = nullptr;
    QMenu* mnuView = nullptr;
    QAction* mnuViewFileInfoBox = nullptr;
    QAction* mnuViewLineCounter = nullptr;
    QAction* mnuViewDriveInfo = nullptr;
    QMenu* mnuGot = nullptr;
    QAction* mnuGotoBrowse = nullptr;
    QAction* mnuGotoLoad = nullptr;
    QAction* mnuSearch = nullptr;
    QMenu* mnuAbout = nullptr;
    QAction* mnuAboutHelp = nullptr;
    QAction* mnuAboutAbout = nullptr;

    // Writes the path box from code. Its path check runs as part of the write, also when the
    // text stays the same.
    void writePathBox(const QString& text);
    // The same as a command's own step (the scan's first, Browse's first): a text the check
    // has just answered for is shown with that answer again, without asking its drive twice.
    void rewritePathBox(const QString& text);
    // The window's caption exactly as set (Qt would take "[*]" in a title for a placeholder).
    [[nodiscard]] QString caption() const;
    void setCaption(const QString& caption);

    // The scan command (the scan button, Enter in the path box and Search).
    void Command1_Click();
    // The scan as Enter in the path box starts it: only when the path box holds a folder the
    // scan button takes. A folder handed to the program is scanned this way.
    void scanAsEnterWould();
    // The folder tree's node click, and a move of its current item by the keyboard: hands the
    // node to the file info box.
    void TreeView1_NodeClick(const QModelIndex& node);
    // Joins the node texts from the root down with "\" (the tree's full path of a node).
    [[nodiscard]] QString nodeFullPath(const QModelIndex& node) const;

    // What Load from Clipboard's question shows of the clipboard's text: all of a short text;
    // of a long one its first lines, a long line going on over the next, then "\u2026".
    [[nodiscard]] static QString clipboardPreview(const QString& text);

    // Sets or clears this window's View > File Info Box tick (the file info box's showing and
    // closing reach the primary window's tick through this).
    void setFileInfoBoxTick(bool ticked);

signals:
    // File > New: a new secondary folder-scan window is wanted.
    void newWindowWanted();
    // The window's Unload has run: it is closing and is reached no more.
    void unloaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class ScanSteps;
    void buildControls();
    void buildMenus();

    // Closing.
    void Form_Unload();

    // Menu commands.
    void mnuFileNew_Click();
    void mnuFileSaveInfo_Click();
    void mnuFileClose_Click();
    void mnuFileExit_Click();
    void mnuGotoLoad_Click();
    void mnuViewFileInfoBox_Click();
    void mnuViewLineCounter_Click();
    void Command2_Click();

    // Change handling of the two boxes; both run nested inside every write to the box. The path
    // check starts there; its answer comes later (showPathCheck), for the text the box then
    // still holds.
    void Text1_Change();
    void RichTextBox1_Change();
    void setPathBoxColour(const QColor& colour);
    // The path check's outcome for the box's text: 0 when the folder may become current, else
    // the failure number.
    // `asked` orders the checks of every window (nextPathCheck when the check began; 0: now).
    void showPathCheck(const ResolvedPath& target, int failureNumber, quint64 asked = 0);
    [[nodiscard]] static quint64 nextPathCheck();
    void showPathDriveNotAnswering();
    // Red, the scan button off: the folder is not there as far as the window can tell.
    void showPathNotFound();
    // Calls `then` once the path check of the box's text has answered (at once when none
    // waits), with false when the check was given up instead.
    void whenPathChecked(std::function<void(bool)> then);
    // Gives up a check that waits on its drive: the folder counts as not found, and what waited
    // for the check stops.
    void giveUpPathCheck();
    // Ends the path check's wait: the steps waiting for it (Enter, a scan) go on, or stop.
    void endPathCheck(bool answered);
    // Enter in the path box or the tree: the scan button's click, once the check has answered.
    void pressDefaultButton();
    // Input to the window's controls while it scans: refused, but Escape stops the scan.
    [[nodiscard]] bool refusesInput(QObject* watched, QEvent* event);
    // The save's end (frmMain_save.cpp), and giving it up (its results are then not saved).
    void endSave(const QString& failure);
    void stopSave(bool tell);

    // The scan (frmMain_scan.cpp): the window's side of its FolderScan.
    void connectScan();
    void showScanFailure();
    void tellUnreadableFolders();
    // Sets the caption while a scan runs, only when its text changes.
    void showScanCaption(const QString& text);
    // Lets the window repaint and answer the desktop while the report is written (at most a few
    // dozen times a second, never taking user input), on each new caption.
    void repaintIfDue();

    // The page the controls stand on: it grows them with the window and scrolls in a window
    // smaller than its design.
    FormPage* m_page = nullptr;
    QMdiSubWindow* m_subWindow = nullptr;
    // The scan command runs in the core; this window serves its steps. While the walk runs on its
    // thread the window waits with its event loop turning and its own input held: it takes no
    // key or click until the scan has ended, but Escape and closing stop the scan.
    std::unique_ptr<FolderScan> m_scan;
    std::unique_ptr<FolderScan::Window> m_scanSteps;
    // The path box's check: one question at a time, the newest text's.
    DriveAsk* m_pathCheck = nullptr;
    // What waits for the check's answer (true: answered; false: given up).
    std::function<void(bool)> m_afterPathCheck;
    QLabel* m_pathWaitNotice = nullptr;
    // The last answer the check gave, and for which text: the scan's own write of the same text
    // shows it again instead of asking the drive a second time.
    struct PathAnswer {
        QString text;
        ResolvedPath target;
        int failureNumber = 0;
        bool valid = false;
    };
    PathAnswer m_lastPathAnswer;
    // File > Save Results while it writes.
    std::unique_ptr<SaveInProgress> m_save;
    const DirectoryReader::Kind* m_readers = &DirectoryReader::Kind::host();
    const CurrentFolder::EntryCheck* m_entryCheck = &CurrentFolder::hostEntryCheck();
    // When the window last repainted during the scan (invalid: not yet).
    QElapsedTimer m_sinceRepaint;
};
