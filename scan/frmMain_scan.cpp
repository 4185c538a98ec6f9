// The scan command: the window's side of its FolderScan, which walks the path box's folder into
// the folder tree and summarises it in the results report.
#include "frmMain.h"

#include "common/DriveTexts.h"
#include "common/widgets/MessageBoxes.h"
#include "platform/CurrentFolder.h"
#include "platform/DriveAsk.h"
#include "platform/DriveCall.h"
#include "platform/Failure.h"
#include "scan/ReportView.h"
#include "scan/ScanFailureText.h"
#include "scan/ScanProgressView.h"
#include "scan/core/FolderScan.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeView>

namespace {

constexpr int repaintIntervalMs = 40;  // the window repaints at most 25 times a second
constexpr int busyCursorDelayMs = 300;

}  // namespace

// The window's controls as the scan's steps reach them.
class ScanSteps : public FolderScan::Window {
public:
    ScanSteps(frmMain& window, FolderScan& scan) : m_window(window), m_scan(scan) {}

    QString pathBoxText() const override { return m_window.Text1->text(); }
    void writePathBox(const QString& text) override { m_window.rewritePathBox(text); }
    void whenPathChecked(std::function<void(bool)> then) override {
        m_window.whenPathChecked(std::move(then));
    }
    // The folder just walked: its check is known without asking the drive again.
    void writeScannedPath(const QString& path) override {
        m_window.m_pathCheck->giveUp();
        const QSignalBlocker quiet(m_window.Text1);
        m_window.Text1->setText(path);
        try {
            m_window.showPathCheck(CurrentFolder::targetOf(path), 0);
        } catch (const Failure& failure) {
            m_window.showPathCheck(ResolvedPath(), failure.number());
        }
    }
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
    // The emptied tree tells how far the walk got (the view that the scan's walkStarted brings);
    // Escape or its Stop button stops the scan (so does closing the window, which then closes).
    // A busy cursor shows after a moment.
    void walkStarted(DriveCall& walk) override {
        const auto ended = [window = QPointer<frmMain>(&m_window)] {
            if (window)
                window->unsetCursor();
        };
        QObject::connect(&walk, &DriveCall::finished, &m_window, ended);
        QObject::connect(&walk, &DriveCall::abandoned, &m_window, ended);
        QTimer::singleShot(busyCursorDelayMs, &walk, [this] {
            if (m_scan.isWalking())
                m_window.setCursor(Qt::BusyCursor);
        });
    }

private:
    frmMain& m_window;
    FolderScan& m_scan;
};

void frmMain::connectScan() {
    m_scanSteps = std::make_unique<ScanSteps>(*this, *m_scan);
    // The emptied tree tells how far the walk got, and then that it was stopped, until the next
    // scan or an edit of the path box.
    connect(m_scan.get(), &FolderScan::walkStarted, this, [this] {
        auto* view = new ScanProgressView(TreeView1->viewport(), *m_scan);
        connect(Text1, &QLineEdit::textEdited, view, &ScanProgressView::remove);
    });
    connect(m_scan.get(), &FolderScan::progress, this, &frmMain::showScanCaption);
    connect(m_scan.get(), &FolderScan::completed, this, &frmMain::tellUnreadableFolders);
    connect(m_scan.get(), &FolderScan::aborted, this, &frmMain::showScanFailure);
}

void frmMain::Command1_Click() {
    if (isScanning())
        return;
    if (isSaving())
        return;  // the save reads the box: a scan waits until it is done
    m_sinceRepaint.invalidate();
    m_scan->run(*m_scanSteps);
}

void frmMain::scanAsEnterWould() {
    pressDefaultButton();
}

bool frmMain::isScanning() const {
    return m_scan->isRunning();
}

void frmMain::stopScan() {
    if (!isScanning())
        return;
    // A scan still waiting for its path check stops with the check.
    giveUpPathCheck();
    m_scan->stop();
}

void frmMain::showScanFailure() {
    if (m_scan->wasStopped()) {
        // The person who stopped it knows; the caption no longer reads as a scan going on.
        setCaption(Text1->text());
        return;
    }
    const Failure& failure = *m_scan->failure();
    const auto error = [](const QString& text) {
        MessageBoxes::show(
            {text, tr("Error"), MessageBoxes::Icon::Critical, MessageBoxes::Buttons::Ok});
    };
    if (failure.number() == ErrorNumber::DriveNotAnswering) {
        MessageBoxes::inform(
            DriveTexts::notAnswering(m_scan->scanPath()));
        return;
    }
    if (ScanFailureText::hasOwnSentence(failure))
        error(ScanFailureText::of(failure));
    else
        MessageBoxes::showUnexpectedErrorCritical(failure);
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
