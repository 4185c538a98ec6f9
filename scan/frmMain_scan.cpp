// The scan command: the path box's folder walked into the folder tree and summarised in the
// results report.
#include "frmMain.h"

#include "common/widgets/MessageBoxes.h"
#include "common/NumberFormat.h"
#include "platform/Failure.h"
#include "scan/core/FolderWalk.h"
#include "scan/ResultsBox.h"
#include "scan/core/ResultsReport.h"
#include "scan/ScanState.h"
#include "common/modMain.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QTreeView>
#include <new>

namespace {

constexpr int repaintIntervalMs = 40;  // the caption repaints at most 25 times a second

void showScanFailure(const Failure& failure) {
    const auto error = [](const QString& text) {
        MessageBoxes::show({text, QStringLiteral("Error"), MessageBoxes::Icon::Critical,
                            MessageBoxes::Buttons::Ok});
    };
    switch (failure.number()) {
        case ErrorNumber::PathNotFound:
            error(QStringLiteral("The folder / drive entered is not valid or could not be found."));
            break;
        case ErrorNumber::ElementNotFound:
            error(QStringLiteral("Unable to find that directory"));
            break;
        default:
            MessageBoxes::showUnexpectedErrorCritical(failure);
            break;
    }
}

}  // namespace

void frmMain::Command1_Click() {
    if (m_scanning)
        return;
    m_scanning = true;
    const auto scanEnded = qScopeGuard([this] { m_scanning = false; });
    ScanState& scan = *m_scan;
    const auto fail = [&scan](const Failure& failure) {
        scan.model.endReset();  // when the walk failed: the nodes added so far stay visible
        showScanFailure(failure);
    };
    try {
        writePathBox(modMain::NormalizeFolderPath(Text1->text()));
        RichTextBox1->assign(QByteArray());
        scan.counters.clear();
        scan.unreadableCount = 0;
        scan.unreadablePaths.clear();
        setCaption(QString());
        // The view shows nothing from here until the walk has ended, so that a repaint of the
        // caption meanwhile never reaches a half-built tree.
        scan.model.beginReset();
        scan.tree.clear();
        if (m_subWindow != nullptr) {
            m_subWindow->show();
            if (QMdiArea* area = m_subWindow->mdiArea())
                area->setActiveSubWindow(m_subWindow);
        } else {
            show();
            activateWindow();
        }
        scan.fileSystem = std::make_unique<FileSystemObject>();
        QString path = Text1->text();
        while (path.endsWith('\\') && path.size() > 3)
            path.chop(1);
        scan.tree.addRoot(path);
        scan.sinceRepaint.invalidate();
        ScanFolder(path);
        scan.model.endReset();
        TreeView1->expand(scan.model.indexOf(1));
        WriteResults(path, scan.counters.folderCount, scan.counters.fileCount);
        setCaption(path);
        writePathBox(path);
    } catch (const Failure& failure) {
        fail(failure);
        return;
    } catch (const std::bad_alloc&) {
        fail(Failure::fromNumber(ErrorNumber::OutOfMemory));
        return;
    }
    tellUnreadableFolders();
}

void frmMain::ScanFolder(const QString& path) {
    ScanState& scan = *m_scan;
    if (!scan.fileSystem)
        scan.fileSystem = std::make_unique<FileSystemObject>();
    FolderWalk walk(*scan.fileSystem, scan.tree, scan.counters);
    walk.setReadAheadThreads(FolderWalk::defaultReadAheadThreads());
    // The caption shows only the first level's progress: deeper folders do not move it.
    walk.setProgress([this](qint64 started, qint64 total) {
        showScanCaption(NumberFormat::percent(double(started) / double(total)) +
                        QStringLiteral(" Loaded..."));
    });
    walk.setHeartbeat([this] { repaintCaptionIfDue(); });
    walk.scanFolder(path);
    scan.unreadableCount = walk.unreadableCount();
    scan.unreadablePaths = walk.unreadablePaths();
}

void frmMain::WriteResults(const QString& path, qint64 folders, qint64 files) {
    // The report goes into the box piece by piece as it is composed, into a document made its
    // exact size beforehand: it is never held twice, and the box changes once, at the end.
    const FolderTree& tree = m_scan->tree;
    const auto progress = [this](std::uint64_t done, std::uint64_t count) {
        showScanCaption(NumberFormat::percent(double(done) / double(count)) +
                        QStringLiteral("  Loaded Results..."));
    };
    RichTextBox1->assign(ResultsReport::size(tree, path, folders, files),
                         [&](const ResultsBox::Sink& sink) {
                             ResultsReport::write(tree, path, folders, files, sink, progress);
                         });
}

void frmMain::showScanCaption(const QString& text) {
    if (text == caption())
        return;
    setCaption(text);
    m_scan->captionPending = true;
    repaintCaptionIfDue();
}

void frmMain::repaintCaptionIfDue() {
    ScanState& scan = *m_scan;
    if (!scan.captionPending)
        return;
    if (scan.sinceRepaint.isValid() && scan.sinceRepaint.elapsed() < repaintIntervalMs)
        return;
    // Lets the caption reach the screen; keys and clicks wait until the scan has ended.
    scan.captionPending = false;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    scan.sinceRepaint.start();
}

void frmMain::tellUnreadableFolders() {
    const ScanState& scan = *m_scan;
    if (scan.unreadableCount == 0)
        return;
    QString text = scan.unreadableCount == 1
                       ? QStringLiteral("1 folder could not be read and was skipped:")
                       : QStringLiteral("%1 folders could not be read and were skipped:")
                             .arg(scan.unreadableCount);
    for (const QString& path : scan.unreadablePaths)
        text += '\n' + path;
    const int untold = scan.unreadableCount - int(scan.unreadablePaths.size());
    if (untold > 0)
        text += QStringLiteral("\n... and %1 more").arg(untold);
    MessageBoxes::show(
        {text, QString(), MessageBoxes::Icon::Exclamation, MessageBoxes::Buttons::Ok});
}

QString frmMain::nodeFullPath(const QModelIndex& node) const {
    return node.data(FolderTreeModel::FullPathRole).toString();
}
