// The window's own calls on a drive that stops answering (the path check's test of a folder,
// the save's writes): the window waits for the answer with its event loop turning and its input
// held, gives up on Escape where that leaves a state the window knows, and every other window
// stays usable meanwhile.
#include "app/ScanWindows.h"
#include "common/widgets/DirListBox.h"
#include "info/frmDrive.h"
#include "info/frmFile.h"
#include "platform/DriveAsk.h"
#include "platform/DriveTable.h"
#include "scan/ReportView.h"
#include "scan/SaveDialog.h"
#include "scan/frmBrowse.h"
#include "support/FixtureTree.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxRecorder.h"
#include "support/OpenerRecorder.h"
#include "support/SaveAnswer.h"
#include "support/StallingDrive.h"
#include "support/WindowTest.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>

class StalledCallsTest : public WindowTest {
    Q_OBJECT

private slots:
    // The box's colour waits for the drive; Escape gives the wait up, and the folder counts as
    // not found. Another window checks and scans a healthy folder meanwhile.
    void thePathCheckWaitsForTheDrive() {
        StallingDrive drive;
        SKIP_WITHOUT_STALLING_DRIVE(drive);
        drive.folder("here");
        FixtureTree healthy;
        healthy.file("a.txt");
        frmMain* first = openFrame();
        frmMain* second = scanWindows().openSecondary();
        drive.hold(QStringLiteral("status"));

        bool waiting = false;
        bool escaped = false;
        QString secondReport;
        QColor secondColour;
        drive.whenHeld(QStringLiteral("status"), [&] {
            waiting = first->isCheckingPath();
            second->Text1->setText(healthy.windowsPath());
            QTest::qWaitFor([&] { return !second->isCheckingPath(); });
            secondColour = pathBoxColour(second);
            second->Command1_Click();
            QTest::qWaitFor([&] { return !second->isScanning(); });
            secondReport = QString::fromUtf8(second->RichTextBox1->bytes());
            QTest::keyClick(first->Text1, Qt::Key_Escape);
            escaped = true;
        });
        first->Text1->setText(drive.windowsPath(QStringLiteral("here")));
        QTRY_VERIFY(escaped);

        QVERIFY(waiting);
        QCOMPARE(secondColour, white);
        QVERIFY(secondReport.endsWith(healthy.windowsPath(QStringLiteral("a.txt")) + '\n'));
        // Given up: as for a folder that is not there, without a message.
        QCOMPARE(pathBoxColour(first), red);
        QVERIFY(!first->Command1->isEnabled());
        QVERIFY(m_boxes.boxes.isEmpty());

        // Answered, the same text is a folder again.
        drive.release();
        first->writePathBox(drive.windowsPath(QStringLiteral("here")));
        QVERIFY(settled());
        QCOMPARE(pathBoxColour(first), white);
        QVERIFY(first->Command1->isEnabled());
        QCOMPARE(first->caption(), drive.windowsPath(QStringLiteral("here")));
    }

    // Keys typed while the path box's check waits land in the box at once; the answer for the
    // text it then holds colours it.
    void keysTypedDuringACheckLandAtOnce() {
        StallingDrive drive;
        SKIP_WITHOUT_STALLING_DRIVE(drive);
        drive.folder("ab");
        frmMain* window = openFrame();
        window->Text1->setText(drive.windowsPath());
        QVERIFY(settled());
        drive.hold(QStringLiteral("status"));
        QString whileWaiting;
        drive.whenHeld(QStringLiteral("status"), [&] {
            QTest::keyClicks(window->Text1, QStringLiteral("ab"));
            whileWaiting = window->Text1->text();
            drive.release();
        });
        QTest::keyClicks(window->Text1, QStringLiteral("\\"));
        QTRY_VERIFY(!whileWaiting.isEmpty());
        QCOMPARE(whileWaiting, drive.windowsPath(QStringLiteral("ab")));
        QVERIFY(settled());
        QCOMPARE(window->Text1->text(), drive.windowsPath(QStringLiteral("ab")));
        QCOMPARE(pathBoxColour(window), white);
    }

    // Each call that asks a drive, made on a drive that does not answer: the program goes on
    // meanwhile (another window checks and scans a folder), and once the drive answers the call
    // ends as it would have.
    void otherWindowsStayUsableWhileACallWaits_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("held");
        QTest::newRow("file box") << "file box"
                                  << "status";
        QTest::newRow("open") << "open"
                              << "status";
        QTest::newRow("drive dialog") << "drive dialog"
                                      << "space";
        QTest::newRow("save") << "save"
                              << "write";
        QTest::newRow("picker") << "picker"
                                << "list";
    }
    void otherWindowsStayUsableWhileACallWaits() {
        QFETCH(QString, call);
        QFETCH(QString, held);
        StallingDrive drive;
        SKIP_WITHOUT_STALLING_DRIVE(drive);
        drive.file(QStringLiteral("f.txt"), 1500).folder(QStringLiteral("sub"));
        m_sandbox.setRaw("ShowFileBox", "False");
        m_sandbox.setRaw("Drives/S", drive.hostPath());
        DriveTable::reload();
        FixtureTree healthy;
        healthy.file("a.txt");
        frmMain* first = openFrame();
        frmMain* second = scanWindows().openSecondary();
        first->RichTextBox1->assign(QByteArrayLiteral("report\n"));
        OpenerRecorder opener;
        const SaveAnswer answer(first->CommonDialog1, [&](SaveDialog& dialog) {
            dialog.Filename = QStringLiteral("S:\\saved.txt");
            dialog.FilterIndex = 1;
        });
        frmFile* box = frmFile::box();
        box->doFile(QStringLiteral("S:\\f.txt"), QStringLiteral("S:\\f.txt"));
        first->writePathBox(QStringLiteral("S:\\"));
        QVERIFY(settled());
        drive.hold(held);

        QString secondReport;
        bool waitingMeanwhile = false;
        QStringList pickerFolders;
        QTimer closer;  // the drive dialog or the picker, once it shows, is closed
        connect(&closer, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<frmDrive*>(modal))
                dialog->close();
            if (auto* picker = qobject_cast<frmBrowse*>(modal); picker && picker->isReady()) {
                pickerFolders = picker->Dir1->subFolderTexts();
                QTest::mouseClick(picker->Command2, Qt::LeftButton);
            }
        });
        bool heldMeanwhile = false;
        drive.whenHeld(held, [&] {
            heldMeanwhile = true;
            waitingMeanwhile = DriveAsk::questionsWaiting() >= 1;
            second->Text1->setText(healthy.windowsPath());
            QTest::qWaitFor([&] { return !second->isCheckingPath(); });
            second->Command1_Click();
            QTest::qWaitFor([&] { return !second->isScanning(); });
            secondReport = QString::fromUtf8(second->RichTextBox1->bytes());
            drive.release();
            closer.start(0);
        });
        if (call == u"file box")
            box->doFile(QStringLiteral("S:\\f.txt"), QStringLiteral("f.txt"));
        else if (call == u"open")
            box->Label3_Click();
        else if (call == u"drive dialog")
            first->mnuViewDriveInfo->trigger();
        else if (call == u"picker")
            first->mnuGotoBrowse->trigger();
        else
            first->mnuFileSaveInfo->trigger();
        // The windows that ask their drive go on at once; their answers come later.
        QTRY_VERIFY(heldMeanwhile);
        QTRY_VERIFY(!frmBrowse::isLoaded());
        QVERIFY(answersArrived());
        QVERIFY(settled());
        closer.stop();

        QVERIFY(waitingMeanwhile);
        QVERIFY(secondReport.endsWith(healthy.windowsPath(QStringLiteral("a.txt")) + '\n'));
        QVERIFY(m_boxes.boxes.isEmpty());
        // The call ended as it would have on a healthy drive.
        if (call == u"file box")
            QCOMPARE(box->Label1->text(), QStringLiteral("f.txt\n1.5 kb"));
        else if (call == u"open")
            QCOMPARE(opener.addresses,
                     QList<QByteArray>{"file://" + drive.hostPath("f.txt").toUtf8()});
        else if (call == u"save")
            QCOMPARE(QFile(drive.hostPath("saved.txt")).size(), qint64(7));
        else if (call == u"picker")
            QCOMPARE(pickerFolders, QStringList{QStringLiteral("sub")});
    }
};

QTEST_MAIN(StalledCallsTest)
#include "test_stalled_calls.moc"
