// The scan command: the window's side of its FolderScan, which walks the path box's folder into
// the folder tree and summarises it in the results report.
#include "frmMain.h"

#include "common/widgets/DriveWait.h"
#include "common/widgets/MessageBoxes.h"
#include "platform/Failure.h"
#include "scan/ReportView.h"
#include "scan/ScanProgressView.h"
#include "scan/core/FolderScan.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeView>

namespace {

constexpr int repaintIntervalMs = 40;  // the window repaints at most 25 times a second

// The window's controls as the scan's steps reach them.
class ScanSteps : public FolderScan::Window {
public:
    ScanSteps(frmMain& window, FolderScan& scan) : m_window(window), m_scan(scan) {}

    QString pathBoxText() const override { return m_window.Text1->text(); }
    void writePathBox(const QString& text) override { m_window.writePathBox(text); }
    void emptyResults() override { m_window.RichTextBox1->assign(QByteArray()); }
    void setCaption(const QString& caption) override { m_window.setCaption(caption); }
    void bringForward() override {
        if (QMdiSubWindow* sub = m_window.subWindow()) {
            sub->show();
            if (QMdiArea* area = sub->mdiArea())
                area->setActiveSubWindow(sub);
        } else {
            m_window.show();
            m_window.activateWindow();
        }
    }
    void expandRoot() override { m_window.TreeView1->expand(m_scan.model().indexOf(1)); }
    void assignResults(std::shared_ptr<const ReportText> report) override {
        m_window.RichTextBox1->assign(std::move(report));
    }
    // The window waits with its input held, its emptied tree telling how far the walk got;
    // Escape stops the scan (so does closing the window, which then closes).
    void waitForWalk(DriveCall& walk) override {
        const QPointer<ScanProgressView> progress =
            new ScanProgressView(m_window.TreeView1->viewport(), m_scan, walk);
        DriveWait::wait(walk, {&m_window}, DriveWait::Escape::GivesUp, DriveWait::Keys::Dropped);
        delete progress.data();  // the window, and the view with it, may be gone by now
    }

private:
    frmMain& m_window;
    FolderScan& m_scan;
};

}  // namespace

void frmMain::connectScan() {
    connect(m_scan.get(), &FolderScan::progress, this, &frmMain::showScanCaption);
    connect(m_scan.get(), &FolderScan::completed, this, &frmMain::tellUnreadableFolders);
    connect(m_scan.get(), &FolderScan::aborted, this, &frmMain::showScanFailure);
}

void frmMain::Command1_Click() {
    if (isScanning())
        return;
    m_sinceRepaint.invalidate();
    ScanSteps steps(*this, *m_scan);
    m_scan->run(steps);
}

bool frmMain::isScanning() const {
    return m_scan->isRunning();
}

void frmMain::stopScan() {
    m_scan->stop();
}

void frmMain::showScanFailure() {
    if (m_scan->wasStopped())
        return;  // the person who stopped it knows
    const Failure& failure = *m_scan->failure();
    const auto error = [](const QString& text) {
        MessageBoxes::show(
            {text, tr("Error"), MessageBoxes::Icon::Critical, MessageBoxes::Buttons::Ok});
    };
    switch (failure.number()) {
        case ErrorNumber::PathNotFound:
            error(tr("The folder / drive entered is not valid or could not be found."));
            break;
        case ErrorNumber::ElementNotFound:
            error(tr("Unable to find that directory"));
            break;
        default:
            MessageBoxes::showUnexpectedErrorCritical(failure);
            break;
    }
}

void frmMain::showScanCaption(const QString& text) {
    if (text == caption())
        return;
    setCaption(text);
    // While the walk runs on its thread the event loop turns anyway; the report is written
    // here, and repaints now and then.
    if (!m_scan->isWalking())
        repaintIfDue();
}

void frmMain::repaintIfDue() {
    if (m_sinceRepaint.isValid() && m_sinceRepaint.elapsed() < repaintIntervalMs)
        return;
    // Keys and clicks wait until the scan has ended.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sinceRepaint.start();
}

void frmMain::tellUnreadableFolders() {
    const int count = m_scan->unreadableCount();
    if (count == 0)
        return;
    // The box names the first few; its details list every one, to scroll through and copy.
    constexpr int namedInText = 5;
    const QStringList paths = m_scan->unreadablePaths();
    // Plural messages: each language has its forms for the count (English in its catalogue).
    QString text = tr("%n folder(s) could not be read and was/were skipped:", nullptr, count);
    for (const QString& path : paths.mid(0, namedInText))
        text += '\n' + path;
    const int untold = count - int(qMin(paths.size(), qsizetype(namedInText)));
    if (untold > 0)
        text += tr("\n... and %n more: Show Details lists them all.", nullptr, untold);
    MessageBoxes::show({text, QString(), MessageBoxes::Icon::Exclamation, MessageBoxes::Buttons::Ok,
                        paths.join(u'\n')});
}

QString frmMain::nodeFullPath(const QModelIndex& node) const {
    return node.data(FolderTreeModel::FullPathRole).toString();
}
