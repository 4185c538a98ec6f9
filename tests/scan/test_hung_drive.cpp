// A drive that stops answering holds nothing of the window: typing lands at once, a check on the
// hung drive is answered as not answering once the drive is known as such, Enter during a check
// scans once, a slow listing still ends in its exact report, a hung save is given up, and closing
// a window while another one waits leaves the other working.
#include "app/ScanWindows.h"
#include "platform/DriveCall.h"
#include "platform/DriveHealth.h"
#include "scan/ReportView.h"
#include "scan/SaveDialog.h"
#include "support/FixtureTree.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxRecorder.h"
#include "support/SaveAnswer.h"
#include "support/StallingDrive.h"
#include "support/WindowTest.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

namespace {

QString report(const frmMain* window) {
    return QString::fromUtf8(window->RichTextBox1->bytes());
}

// The drive as the rule knows it: the mount that holds the stalling drive.
QByteArray mountOf(const StallingDrive& drive) {
    return DriveHealth::driveOf(QFile::encodeName(drive.hostPath()));
}

// Waits until the drive counts as not answering (it takes DriveHealth::silenceLimit).
bool declaredNotAnswering(const StallingDrive& drive) {
    return QTest::qWaitFor([&] { return !DriveHealth::isAnswering(mountOf(drive)); }, 10000);
}

// Files in a folder whose names are not `keep` (a save's temporary file would be one).
QStringList otherFiles(const QString& folder, const QString& keep = {}) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeAll(keep);
    return names;
}

}  // namespace

class HungDriveTest : public WindowTest {
    Q_OBJECT

private slots:
    // After a stopped scan of a drive that holds every request, a local folder typed key by key
    // lands whole at once (its partial texts are checked on the hung drive first), and scans.
    void aFolderTypedAfterAStoppedScanLandsWholeAndScans() {
        StallingDrive drive;
        SKIP_WITHOUT_STALLING_DRIVE(drive);
        drive.file("top.txt");
        FixtureTree local;
        local.file("here.txt");
        frmMain* window = openFrame();
        window->writePathBox(drive.windowsPath());
        QVERIFY(settled());
        drive.hold(QStringLiteral("list"));
        window->Command1_Click();
        QVERIFY(drive.waitUntilHeld(QStringLiteral("list")));
        drive.hold(QStringLiteral("all"));  // from now on the drive answers nothing
        QTest::keyClick(window->TreeView1, Qt::Key_Escape);
        QTRY_VERIFY(!window->isScanning());

        window->Text1->selectAll();
        QTest::keyClicks(window->Text1, local.windowsPath());
        QCOMPARE(window->Text1->text(), local.windowsPath());
        QVERIFY(settled());
        QCOMPARE(pathBoxColour(window), white);
        QTest::keyClick(window->Text1, Qt::Key_Return);
        QVERIFY(settled());
        QVERIFY(report(window).endsWith(local.windowsPath(QStringLiteral("here.txt")) + '\n'));
        QVERIFY(m_boxes.boxes.isEmpty());
    }

    // Once the drive counts as not answering, every further call on it is answered at once
    // without another thread; repeated twenty times, the threads stay where they were. When
    // the drive answers again, everything works as before.
    void aHungDriveIsAnsweredAtOnceUntilItAnswers() {
        StallingDrive drive;
        SKIP_WITHOUT_STALLING_DRIVE(drive);
        drive.folder("stuck").file("stuck/a.txt");
        frmMain* window = openFrame();
        drive.hold(QStringLiteral("all"));
        const QString stuck = drive.windowsPath(QStringLiteral("stuck"));
        window->Text1->setText(stuck);
        QVERIFY(declaredNotAnswering(drive));
        // The check that waited is answered as not answering too.
        QTRY_COMPARE(pathBoxColour(window), red);
        QVERIFY(!window->Command1->isEnabled());
        QVERIFY(!window->Text1->toolTip().isEmpty());

        const int threads = DriveCall::threadsLeft();
        const auto processThreads = [] {
            return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
        };
        const qsizetype threadsBefore = processThreads();
        for (int round = 0; round < 20; ++round) {
            window->Text1->setText(QStringLiteral("C:\\"));
            QVERIFY(settled());
            QElapsedTimer answered;
            answered.start();
            window->Text1->setText(stuck);
            QVERIFY(settled(1000));
            QVERIFY2(answered.elapsed() < 1000, qPrintable(QString::number(answered.elapsed())));
            QCOMPARE(pathBoxColour(window), red);
            window->mnuSearch->trigger();  // Search scans even with the button off
            QVERIFY(settled(1000));
        }
        qInfo("threads of the process: %lld before twenty rounds, %lld after",
              qint64(threadsBefore), qint64(processThreads()));
        QVERIFY2(DriveCall::threadsLeft() <= threads + 2,
                 qPrintable(QStringLiteral("%1 -> %2").arg(threads).arg(DriveCall::threadsLeft())));
        QCOMPARE(m_boxes.texts().size(), 20);
        QCOMPARE(m_boxes.texts().first(),
                 QStringLiteral("The drive that holds %1 is not answering.").arg(stuck));

        drive.release();
        QTRY_VERIFY(DriveHealth::isAnswering(mountOf(drive)));
        m_boxes.boxes.clear();
        window->writePathBox(stuck);
        QVERIFY(settled());
        QCOMPARE(pathBoxColour(window), white);
        QVERIFY(window->Text1->toolTip().isEmpty());
        window->Command1_Click();
        QVERIFY(settled());
        QVERIFY(report(window).endsWith(drive.windowsPath(QStringLiteral("stuck\\a.txt")) + '\n'));
        QVERIFY(m_boxes.boxes.isEmpty());
    }

    // Enter while the box's check waits scans once, when the answer comes; one Escape gives up
    // both the check and the Enter.
    void enterDuringACheck_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("answered: scans once") << false;
        QTest::newRow("escaped: neither") << true;
    }
    void enterDuringACheck() {
        QFETCH(bool, escape);
        StallingDrive drive;
        SKIP_WITHOUT_STALLING_DRIVE(drive);
        drive.file("here/a.txt");
        frmMain* window = openFrame();
        QVERIFY(settled());
        QSignalSpy completed(&window->folderScan(), &FolderScan::completed);
        QSignalSpy aborted(&window->folderScan(), &FolderScan::aborted);
        drive.hold(QStringLiteral("status"));
        window->Text1->setText(drive.windowsPath(QStringLiteral("here")));
        QVERIFY(drive.waitUntilHeld(QStringLiteral("status")));
        QTest::keyClick(window->Text1, Qt::Key_Return);
        QVERIFY(window->isCheckingPath());
        if (escape) {
            QTest::keyClick(window->Text1, Qt::Key_Escape);
            QVERIFY(!window->isCheckingPath());
            QCOMPARE(pathBoxColour(window), red);
        }
        drive.release();
        QVERIFY(settled());
        if (escape) {
            QCOMPARE(completed.count() + aborted.count(), 0);
            QCOMPARE(pathBoxColour(window), red);
        } else {
            QCOMPARE(completed.count(), 1);
            QVERIFY(report(window).endsWith(drive.windowsPath(QStringLiteral("here\\a.txt")) + '\n'));
        }
        QVERIFY(m_boxes.boxes.isEmpty());
    }

    // A listing held longer than the rule's time, then answered: the scan waits for it and ends
    // with the exact report; meanwhile the drive still counts as answering.
    void aSlowListingEndsInTheExactReport() {
        StallingDrive drive;
        SKIP_WITHOUT_STALLING_DRIVE(drive);
        drive.file("slow/x.txt").file("top.txt");
        frmMain* window = openFrame();
        window->writePathBox(drive.windowsPath());
        QVERIFY(settled());
        drive.hold(QStringLiteral("list"), QStringLiteral("slow"));
        window->Command1_Click();
        QVERIFY(drive.waitUntilHeld(QStringLiteral("list")));
        QElapsedTimer held;
        held.start();
        QVERIFY(QTest::qWaitFor(
            [&] { return held.elapsed() > DriveHealth::silenceLimit.count() + 500; }, 10000));
        QVERIFY(window->isScanning());
        QVERIFY(DriveHealth::isAnswering(mountOf(drive)));
        drive.release();
        QVERIFY(settled());
        const QString root = drive.windowsPath();
        QCOMPARE(report(window),
                 QStringLiteral("-----------Foldertrek RESULTS-----------\n\nDrive Scanned:\n"
                                "            %1\nNumber of Folders:\n           1\n"
                                "Number of Files:\n           2\n\n%1\n%1\\slow\n%1\\slow\\x.txt\n"
                                "%1\\top.txt\n")
                     .arg(root));
        QVERIFY(m_boxes.boxes.isEmpty());
    }

    // A save whose writes are held: Escape gives it up at once and says so; the target is never
    // made, and nothing is left beside it once the drive answers. A save then works.
    void aHungSaveIsGivenUpByEscape() {
        StallingDrive drive;
        SKIP_WITHOUT_STALLING_DRIVE(drive);
        drive.folder("out");
        frmMain* window = openFrame();
        QVERIFY(settled());
        window->RichTextBox1->assign(QByteArrayLiteral("report\n"));
        const QString target = drive.windowsPath(QStringLiteral("out\\saved.txt"));
        const SaveAnswer answer(window->CommonDialog1, [&](SaveDialog& dialog) {
            dialog.Filename = target;
            dialog.FilterIndex = 1;
        });
        drive.hold(QStringLiteral("write"));
        window->mnuFileSaveInfo->trigger();
        QVERIFY(drive.waitUntilHeld(QStringLiteral("write")));
        QVERIFY(window->isSaving());
        QElapsedTimer sinceEscape;
        sinceEscape.start();
        QTest::keyClick(window->Text1, Qt::Key_Escape);
        QVERIFY(sinceEscape.elapsed() < 500);
        QVERIFY(!window->isSaving());
        QCOMPARE(m_boxes.texts(), QStringList{QStringLiteral("The results were not saved.")});

        drive.release();
        QTRY_COMPARE(DriveCall::threadsLeft(), 0);
        QVERIFY(!QFile::exists(drive.hostPath(QStringLiteral("out/saved.txt"))));
        QCOMPARE(otherFiles(drive.hostPath(QStringLiteral("out"))), QStringList());

        m_boxes.boxes.clear();
        window->mnuFileSaveInfo->trigger();
        QVERIFY(settled());
        QVERIFY(m_boxes.boxes.isEmpty());
        QFile saved(drive.hostPath(QStringLiteral("out/saved.txt")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArrayLiteral("report\n"));
    }

    // The frame's menus reach the saving window's commands while its save is held: whatever is
    // chosen, nothing the save reads is freed, and the file is either whole or not made.
    void frameMenusDuringAHeldSave_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("format");
        for (const int format : {1, 2}) {
            const char* kind = format == 1 ? "plain" : "rtf";
            for (const char* command : {"search", "close window", "new", "close frame"})
                QTest::addRow("%s, %s", command, kind) << QString::fromLatin1(command) << format;
        }
    }
    void frameMenusDuringAHeldSave() {
        QFETCH(QString, command);
        QFETCH(int, format);
        StallingDrive drive;
        SKIP_WITHOUT_STALLING_DRIVE(drive);
        drive.folder("out");
        FixtureTree local;
        local.file("a.txt");
        frmMain* window = openFrame();
        window->writePathBox(local.windowsPath());
        QVERIFY(settled());
        window->Command1_Click();
        QVERIFY(settled());
        const QByteArray saved = window->RichTextBox1->bytes();
        QVERIFY(!saved.isEmpty());
        const SaveAnswer answer(window->CommonDialog1, [&](SaveDialog& dialog) {
            dialog.Filename = drive.windowsPath(QStringLiteral("out\\saved.txt"));
            dialog.FilterIndex = format;
        });
        drive.hold(QStringLiteral("write"));
        QPointer<frmMain> saving = window;
        window->mnuFileSaveInfo->trigger();
        QVERIFY(drive.waitUntilHeld(QStringLiteral("write")));
        ProgramEndRecorder ends;
        if (command == u"search")
            saving->mnuSearch->trigger();
        else if (command == u"close window")
            saving->mnuFileClose->trigger();
        else if (command == u"new")
            saving->mnuFileNew->trigger();
        else
            frame()->close();
        QCoreApplication::processEvents();
        drive.release();
        QTRY_COMPARE(DriveCall::threadsLeft(), 0);
        QVERIFY(settled());

        const QString file = drive.hostPath(QStringLiteral("out/saved.txt"));
        const bool kept = command == u"search" || command == u"new";
        if (kept) {
            // The save went on: the file holds the report as it was when the save began.
            QVERIFY(saving);
            QFile written(file);
            QVERIFY(written.open(QIODevice::ReadOnly));
            const QByteArray bytes = written.readAll();
            if (format == 1)
                QCOMPARE(bytes, saved);
            else
                QVERIFY(bytes.startsWith("{\\rtf1"));
            QCOMPARE(saving->RichTextBox1->bytes(), saved);
        } else {
            // Given up with its window: nothing is made.
            QVERIFY(!QFile::exists(file));
        }
        QCOMPARE(otherFiles(drive.hostPath(QStringLiteral("out")), QStringLiteral("saved.txt")),
                 QStringList());
    }

    // Window A is closed while its check waits on a hung folder and window B's check waits on
    // another; and the other way round. The window left gets its answer and works on.
    void closingAWindowWhileAnotherWaits_data() {
        QTest::addColumn<bool>("closeFirst");
        QTest::newRow("close the first") << true;
        QTest::newRow("close the second") << false;
    }
    void closingAWindowWhileAnotherWaits() {
        QFETCH(bool, closeFirst);
        StallingDrive drive;
        SKIP_WITHOUT_STALLING_DRIVE(drive);
        drive.folder("one").folder("two");
        QPointer<frmMain> first = openFrame();
        QPointer<frmMain> second = scanWindows().openSecondary();
        QVERIFY(settled());
        drive.hold(QStringLiteral("status"));
        first->Text1->setText(drive.windowsPath(QStringLiteral("one")));
        second->Text1->setText(drive.windowsPath(QStringLiteral("two")));
        QVERIFY(first->isCheckingPath());
        QVERIFY(second->isCheckingPath());
        QPointer<frmMain> closed = closeFirst ? first : second;
        QPointer<frmMain> left = closeFirst ? second : first;
        closed->mnuFileClose->trigger();
        QTRY_VERIFY(closed.isNull());
        drive.release();
        QVERIFY(settled());
        QVERIFY(left);
        QCOMPARE(pathBoxColour(left), white);
        QCOMPARE(left->caption(), left->Text1->text());
        QVERIFY(m_boxes.boxes.isEmpty());
    }

    // The walk takes the path resolved when the scan began: another window changing the current
    // folder meanwhile changes nothing of it.
    void theWalkTakesTheResolvedPath() {
        StallingDrive drive;
        SKIP_WITHOUT_STALLING_DRIVE(drive);
        drive.file("slow/x.txt");
        FixtureTree other;
        other.file("b.txt");
        frmMain* first = openFrame();
        first->writePathBox(drive.windowsPath());
        QVERIFY(settled());
        drive.hold(QStringLiteral("list"), QStringLiteral("slow"));
        first->Command1_Click();
        QVERIFY(drive.waitUntilHeld(QStringLiteral("list")));
        frmMain* second = scanWindows().openSecondary();
        second->writePathBox(other.windowsPath());
        QTRY_VERIFY(!second->isCheckingPath());
        QCOMPARE(CurrentFolder::folder(), other.windowsPath());
        drive.release();
        QVERIFY(settled());
        QVERIFY(report(first).endsWith(drive.windowsPath(QStringLiteral("slow\\x.txt")) + '\n'));
        QCOMPARE(first->caption(), drive.windowsPath());
    }
};

QTEST_MAIN(HungDriveTest)
#include "test_hung_drive.moc"
