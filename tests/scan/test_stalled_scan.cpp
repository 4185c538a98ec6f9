// A scan on a drive that stops answering: the window keeps its event loop turning, shows how far
// the walk got, stops on Escape or a close as a failed scan ends, and leaves the other windows
// usable, a second scan included.
#include "app/ScanWindows.h"
#include "platform/DriveCall.h"
#include "scan/ReportView.h"
#include "scan/core/FolderScan.h"
#include "scan/ScanProgressView.h"
#include "support/FixtureTree.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxRecorder.h"
#include "support/StallingDrive.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

namespace {

// Measures the longest time the event loop stood still while it runs.
class LoopWatch : public QObject {
public:
    LoopWatch() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.callOnTimeout(this, [this] { m_longest = qMax(m_longest, m_sinceTick.restart()); });
        m_sinceTick.start();
        m_timer.start(5);
    }
    [[nodiscard]] qint64 longestStallMs() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

QString report(const frmMain* window) {
    return QString::fromUtf8(window->RichTextBox1->bytes());
}

// The progress view over the window's tree, when it shows.
ScanProgressView* progressView(const frmMain* window) {
    auto* view = window->TreeView1->viewport()->findChild<ScanProgressView*>();
    return view != nullptr && view->isVisible() ? view : nullptr;
}

}  // namespace

class StalledScanTest : public WindowTest {
    Q_OBJECT

private slots:
    void escapeStopsAScanThatWaitsOnTheDrive() {
        StallingDrive drive;
        SKIP_WITHOUT_STALLING_DRIVE(drive);
        drive.file("slow/x.txt").file("top.txt");
        drive.hold(QStringLiteral("list"), QStringLiteral("slow"));
        frmMain* window = openFrame();
        window->Text1->setText(drive.windowsPath());
        QVERIFY(settled());
        const int threadsBefore = DriveCall::threadsLeft();

        LoopWatch watch;
        qint64 stallWhileHeld = -1;
        bool scanningWhenEscaped = false;
        bool busyWhenEscaped = false;
        QString progressText;
        QElapsedTimer sinceEscape;
        drive.whenHeld(QStringLiteral("list"), [&] {
            // Let the scan wait on the drive for a while, then stop it.
            QTimer::singleShot(1000, window, [&] {
                stallWhileHeld = watch.longestStallMs();
                scanningWhenEscaped = window->isScanning();
                busyWhenEscaped = window->cursor().shape() == Qt::BusyCursor;
                if (ScanProgressView* view = progressView(window))
                    progressText = view->text();
                sinceEscape.start();
                QTest::keyClick(window->TreeView1, Qt::Key_Escape);
            });
        });
        window->Command1_Click();
        QVERIFY(settled());
        const qint64 stopMs = sinceEscape.elapsed();

        QVERIFY(scanningWhenEscaped);
        // A second into the wait the window shows that it is busy; stopped, it no longer does.
        QVERIFY(busyWhenEscaped);
        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
        qInfo("longest event-loop stall during the held listing: %lld ms", stallWhileHeld);
        QVERIFY2(stallWhileHeld >= 0 && stallWhileHeld < 100,
                 qPrintable(QString::number(stallWhileHeld)));
        QVERIFY2(stopMs < 500, qPrintable(QString::number(stopMs)));
        // The emptied tree told how far the walk got, and how to stop it.
        QCOMPARE(progressText, ScanProgressView::textOf(1, 0, QStringLiteral("slow")));

        // As a failed scan leaves it, with no message and nothing of the tree.
        QVERIFY(!window->isScanning());
        QVERIFY(m_boxes.boxes.isEmpty());
        QCOMPARE(window->TreeView1->model()->rowCount(), 0);
        QVERIFY(report(window).isEmpty());
        QVERIFY(!window->mnuFileSaveInfo->isEnabled());
        // The caption is no progress text; the tree says the scan was stopped.
        QCOMPARE(window->Text1->text(), drive.windowsPath() + '\\');
        QCOMPARE(window->caption(), window->Text1->text());
        QVERIFY(progressView(window) != nullptr);
        QCOMPARE(progressView(window)->text(), ScanProgressView::stoppedText());
        QVERIFY(!progressView(window)->stopButton()->isVisible());

        // The walk left behind returns when the drive answers; nothing of it reaches the window.
        drive.release();
        QTRY_COMPARE(DriveCall::threadsLeft(), threadsBefore);
        QCoreApplication::processEvents();
        QCOMPARE(window->TreeView1->model()->rowCount(), 0);
        QCOMPARE(window->caption(), drive.windowsPath() + '\\');
        QVERIFY(report(window).isEmpty());
        QCOMPARE(progressView(window)->text(), ScanProgressView::stoppedText());

        // And the window scans again as ever, the notice gone.
        window->Command1_Click();
        QVERIFY(settled());
        QVERIFY(progressView(window) == nullptr);
        QVERIFY(m_boxes.boxes.isEmpty());
        QVERIFY(report(window).endsWith(drive.windowsPath(QStringLiteral("top.txt")) + '\n'));
    }

    // The Stop button beside "Press Esc to stop" stops the scan as Escape does, although the
    // window takes no other input meanwhile; an edit of the path box then removes the notice.
    void theStopButtonStopsTheScan() {
        StallingDrive drive;
        SKIP_WITHOUT_STALLING_DRIVE(drive);
        drive.folder("slow");
        drive.hold(QStringLiteral("list"), QStringLiteral("slow"));
        frmMain* window = openFrame();
        window->Text1->setText(drive.windowsPath());
        QVERIFY(settled());
        const int threadsBefore = DriveCall::threadsLeft();
        bool buttonShown = false;
        bool textsFit = true;
        drive.whenHeld(QStringLiteral("list"), [&] {
            QTimer::singleShot(100, window, [&] {
                ScanProgressView* view = progressView(window);
                QVERIFY(view != nullptr);
                buttonShown = view->stopButton()->isVisible();
                // In the narrow tree the hint and the button stand one above the other, uncut.
                for (const QWidget* part : view->stopButton()->parentWidget()->findChildren<QWidget*>())
                    textsFit = textsFit && part->width() >= part->sizeHint().width();
                QTest::mouseClick(view->stopButton(), Qt::LeftButton);
            });
        });
        window->Command1_Click();
        QVERIFY(settled());
        QVERIFY(buttonShown);
        QVERIFY(textsFit);
        QVERIFY(!window->isScanning());
        QVERIFY(window->folderScan().wasStopped());
        QVERIFY(m_boxes.boxes.isEmpty());
        QCOMPARE(window->caption(), window->Text1->text());
        QCOMPARE(progressView(window)->text(), ScanProgressView::stoppedText());

        QTest::keyClick(window->Text1, Qt::Key_End);
        QCOMPARE(progressView(window)->text(), ScanProgressView::stoppedText());
        QTest::keyClicks(window->Text1, QStringLiteral("x"));
        QVERIFY(progressView(window) == nullptr);
        drive.release();
        QTRY_COMPARE(DriveCall::threadsLeft(), threadsBefore);
    }

    // Closing the scanning window stops the scan and closes it as a close always does.
    void closingTheWindowStopsItsScan() {
        StallingDrive drive;
        SKIP_WITHOUT_STALLING_DRIVE(drive);
        drive.folder("slow");
        drive.hold(QStringLiteral("list"), QStringLiteral("slow"));
        QPointer<frmMain> window = openFrame();
        window->Text1->setText(drive.windowsPath());
        QElapsedTimer sinceClose;
        drive.whenHeld(QStringLiteral("list"), [&] {
            sinceClose.start();
            window->mnuFileClose->trigger();
        });
        window->Command1_Click();
        QTRY_VERIFY(sinceClose.isValid());
        QVERIFY(settled());
        QVERIFY2(sinceClose.elapsed() < 500, qPrintable(QString::number(sinceClose.elapsed())));
        QTRY_VERIFY(window.isNull());
        QCOMPARE(m_sandbox.readRaw("Last"), drive.windowsPath() + '\\');
        QVERIFY(m_boxes.boxes.isEmpty());
    }

    // The frame's close stops every scan, closes every window (each saving "Last") and ends.
    void closingTheFrameStopsTheScanAndEnds() {
        StallingDrive drive;
        SKIP_WITHOUT_STALLING_DRIVE(drive);
        drive.folder("slow");
        drive.hold(QStringLiteral("list"), QStringLiteral("slow"));
        ProgramEndRecorder ends;
        QPointer<frmMain> window = openFrame();
        window->Text1->setText(drive.windowsPath());
        drive.whenHeld(QStringLiteral("list"), [&] { frame()->close(); });
        window->Command1_Click();
        QTRY_COMPARE(ends.count(), 1);
        QCOMPARE(m_sandbox.readRaw("Last"), drive.windowsPath() + '\\');
        QVERIFY(m_boxes.boxes.isEmpty());
    }

    // Another window scans a healthy folder while the first one waits on its drive.
    void aSecondWindowScansWhileTheFirstWaits() {
        StallingDrive drive;
        SKIP_WITHOUT_STALLING_DRIVE(drive);
        drive.folder("slow");
        drive.hold(QStringLiteral("list"), QStringLiteral("slow"));
        FixtureTree healthy;
        healthy.file("sub/a.txt").file("b.txt");
        frmMain* first = openFrame();
        first->Text1->setText(drive.windowsPath());
        QString secondReport;
        bool firstStillScanning = false;
        drive.whenHeld(QStringLiteral("list"), [&] {
            frmMain* second = scanWindows().openSecondary();
            second->Text1->setText(healthy.windowsPath());
            second->Command1_Click();
            QTRY_VERIFY(!second->isScanning());
            secondReport = report(second);
            firstStillScanning = first->isScanning();
            drive.release();
        });
        first->Command1_Click();
        QTRY_VERIFY(!secondReport.isEmpty());
        QVERIFY(settled());

        const QString root = healthy.windowsPath();
        QCOMPARE(secondReport,
                 QStringLiteral("-----------Foldertrek RESULTS-----------\n\nDrive Scanned:\n"
                                "            %1\nNumber of Folders:\n           1\n"
                                "Number of Files:\n           2\n\n%1\n%1\\sub\n%1\\sub\\a.txt\n"
                                "%1\\b.txt\n")
                     .arg(root));
        QVERIFY(firstStillScanning);
        // Released, the first scan ends as it would have on a healthy drive.
        QVERIFY(m_boxes.boxes.isEmpty());
        QVERIFY(report(first).endsWith(drive.windowsPath(QStringLiteral("slow")) + '\n'));
        QCOMPARE(first->caption(), drive.windowsPath());
    }
};

QTEST_MAIN(StalledScanTest)
#include "test_stalled_scan.moc"
