// The windows that ask a drive besides the scan (the file info box, its Open, the drive dialog,
// the folder picker) on a drive that stops answering: each question is answered as not answering
// once it has waited past the silence limit, the next one at once without another thread, and
// everything works again once the drive answers. Closing a window while its question waits never
// runs its code afterwards.
#include "common/widgets/DirListBox.h"
#include "common/widgets/DriveListBox.h"
#include "info/IconExtracter.h"
#include "info/frmDrive.h"
#include "info/frmFile.h"
#include "platform/DriveAsk.h"
#include "platform/DriveCall.h"
#include "platform/DriveHealth.h"
#include "platform/DriveTable.h"
#include "scan/frmBrowse.h"
#include "support/FixtureTree.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxRecorder.h"
#include "support/ModalWindow.h"
#include "support/OpenerRecorder.h"
#include "support/StallingDrive.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <chrono>

namespace {

// Long enough for the drive to count as not answering, with room for a loaded machine.
constexpr int pastSilenceMs =
    int(std::chrono::milliseconds(DriveHealth::silenceLimit).count()) + 10000;

const QString waitingText = QStringLiteral("Waiting for the drive… (Esc to stop)");

}  // namespace

class WindowsOnAHungDriveTest : public WindowTest {
    Q_OBJECT

private slots:
    void init() {
        WindowTest::init();
        m_sandbox.setRaw("ShowFileBox", "False");
        m_opener.addresses.clear();
    }

    // For each call: held, it is answered as its drive not answering; asked again meanwhile it
    // is answered so at once, without a thread of its own; answered again once the drive is
    // released.
    void aCallOnAHungDriveIsAnsweredAsNotAnswering_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("notAnswering");  // what the window shows or says then
        QTest::addColumn<QString>("answered");      // once the drive answers
        QTest::newRow("file box") << "file box"
                                  << "status"
                                  << "f.txt, no icon"
                                  << "f.txt\n1.5 kb, an icon";
        QTest::newRow("open") << "open"
                              << "status"
                              << "The drive that holds S:\\f.txt is not answering."
                              << "opened";
        QTest::newRow("drive dialog") << "drive dialog"
                                      << "space"
                                      << "Not available"
                                      << "figures";
        QTest::newRow("picker") << "picker"
                                << "list"
                                << "S:\\ | no sub-folders | The drive that holds S:\\ is not "
                                   "answering."
                                << "S:\\ | sub | no message";
    }
    void aCallOnAHungDriveIsAnsweredAsNotAnswering() {
        QFETCH(QString, call);
        QFETCH(QString, held);
        QFETCH(QString, notAnswering);
        QFETCH(QString, answered);
        StallingDrive drive;
        SKIP_WITHOUT_STALLING_DRIVE(drive);
        QVERIFY(useDrive(drive));
        m_window = openFrame();
        // The open target, filled while the drive answered.
        frmFile::box()->doFile(QStringLiteral("S:\\f.txt"), QStringLiteral("S:\\f.txt"));
        QVERIFY(answersArrived());

        drive.hold(held);
        QCOMPARE(ask(call), notAnswering);
        QVERIFY(!DriveHealth::isAnswering(DriveHealth::driveOf(drive.hostPath().toUtf8())));

        // Answered at once: no thread beside the one the drive holds.
        const int threads = DriveCall::threadsLeft();
        QCOMPARE(ask(call), notAnswering);
        QTRY_VERIFY(DriveCall::threadsLeft() <= threads);

        drive.release();
        QTRY_VERIFY(DriveHealth::isAnswering(DriveHealth::driveOf(drive.hostPath().toUtf8())));
        QCOMPARE(ask(call), answered);
    }

    // The file box says that it waits where its caption shows; a newer fill drops the answer
    // for the older one; Escape gives the wait up.
    void theFileBoxSaysItWaitsAndGivesUpOnEscape() {
        StallingDrive drive;
        SKIP_WITHOUT_STALLING_DRIVE(drive);
        QVERIFY(useDrive(drive));
        FixtureTree healthy;
        healthy.file("a.txt", 1500);
        openFrame();
        frmFile* box = frmFile::box();
        drive.hold(QStringLiteral("status"));
        box->doFile(QStringLiteral("S:\\f.txt"), QStringLiteral("f.txt"));
        QCOMPARE(box->Label2->text(), QStringLiteral("f.txt"));  // the open target at once
        QTRY_COMPARE(box->Label1->text(), "f.txt\n" + waitingText);

        box->doFile(healthy.windowsPath("a.txt"), QStringLiteral("a.txt"));
        QTRY_COMPARE(box->Label1->text(), QStringLiteral("a.txt\n1.5 kb"));
        drive.release();
        QVERIFY(answersArrived());
        QCOMPARE(box->Label1->text(), QStringLiteral("a.txt\n1.5 kb"));  // the older answer dropped
        // A text file's icon, by the theme's name for it or its generic one.
        QVERIFY2((QStringList{QStringLiteral("text-plain"), QStringLiteral("text-x-generic")})
                     .contains(box->IconExtracter1->iconName()),
                 qPrintable(box->IconExtracter1->iconName()));

        drive.hold(QStringLiteral("status"));
        box->doFile(QStringLiteral("S:\\f.txt"), QStringLiteral("f.txt"));
        QTRY_COMPARE(box->Label1->text(), "f.txt\n" + waitingText);
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(box->Label1->text(), QStringLiteral("f.txt"));
        QVERIFY(box->IconExtracter1->isBlank());
        QCOMPARE(DriveAsk::questionsWaiting(), 0);
        drive.release();
    }

    // The picker shows once its folder list has waited a moment, saying so over the list;
    // Escape gives the listing up and leaves the picker open on that folder, without
    // sub-folders.
    void thePickerSaysItWaitsAndGivesUpOnEscape() {
        StallingDrive drive;
        SKIP_WITHOUT_STALLING_DRIVE(drive);
        QVERIFY(useDrive(drive));
        frmMain* window = openFrame();
        window->Text1->setText(QStringLiteral("S:\\"));
        QVERIFY(answersArrived());
        drive.hold(QStringLiteral("list"));
        QString note, folder;
        QStringList afterEscape;
        bool openAfterEscape = false;
        withModalWindow<frmBrowse>([window] { window->mnuGotoBrowse->trigger(); },
                                   [&](frmBrowse* picker) {
                                       const auto* shown =
                                           picker->Dir1->viewport()->findChild<QLabel*>();
                                       QVERIFY(shown != nullptr);
                                       QTRY_VERIFY(shown->isVisible());
                                       note = shown->text();
                                       QTest::keyClick(picker->Dir1, Qt::Key_Escape);
                                       folder = picker->Dir1->path();
                                       afterEscape = picker->Dir1->subFolderTexts();
                                       openAfterEscape = picker->isVisible() && !shown->isVisible();
                                       QTest::mouseClick(picker->Command2, Qt::LeftButton);
                                   },
                                   {}, [] { return !frmBrowse::isLoaded(); });
        drive.release();
        QVERIFY(answersArrived());
        QCOMPARE(note, waitingText);
        QCOMPARE(folder, QStringLiteral("S:\\"));
        QVERIFY(afterEscape.isEmpty());
        QVERIFY(openAfterEscape);
        QVERIFY(m_boxes.boxes.isEmpty());
    }

    // Closed while its question waits, a window is gone for good: the answer that comes once
    // the drive is released finds nothing to run (the sanitizer build checks the memory).
    void closingAWindowWhileItsQuestionWaits_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("held");
        QTest::newRow("file box") << "file box"
                                  << "status";
        QTest::newRow("drive dialog") << "drive dialog"
                                      << "space";
        QTest::newRow("picker") << "picker"
                                << "list";
    }
    void closingAWindowWhileItsQuestionWaits() {
        QFETCH(QString, call);
        QFETCH(QString, held);
        StallingDrive drive;
        SKIP_WITHOUT_STALLING_DRIVE(drive);
        QVERIFY(useDrive(drive));
        frmMain* window = openFrame();
        window->Text1->setText(QStringLiteral("S:\\"));
        QVERIFY(answersArrived());
        const int threads = DriveCall::threadsLeft();
        drive.hold(held);

        QPointer<QWidget> closed;
        if (call == u"file box") {
            frmFile* box = frmFile::box();
            closed = box;
            box->doFile(QStringLiteral("S:\\f.txt"), QStringLiteral("f.txt"));
            QVERIFY(drive.waitUntilHeld(held));
            box->close();
        } else if (call == u"drive dialog") {
            withModalWindow<frmDrive>([window] { window->mnuViewDriveInfo->trigger(); },
                                      [&](frmDrive* dialog) {
                                          closed = dialog;
                                          dialog->Drive1->setDrive(QStringLiteral("s"));
                                          QVERIFY(drive.waitUntilHeld(held));
                                          dialog->close();
                                      });
        } else {
            withModalWindow<frmBrowse>([window] { window->mnuGotoBrowse->trigger(); },
                                       [&](frmBrowse* picker) {
                                           closed = picker;
                                           QVERIFY(drive.waitUntilHeld(held));
                                           QVERIFY(picker->Dir1->isWaiting());
                                           QTest::mouseClick(picker->Command2, Qt::LeftButton);
                                       },
                                       {}, [] { return !frmBrowse::isLoaded(); });
        }
        QTRY_VERIFY(closed.isNull());
        QTRY_COMPARE(DriveAsk::questionsWaiting(), 0);

        drive.release();
        QTRY_VERIFY(DriveCall::threadsLeft() <= threads);
        QVERIFY(answersArrived());
        QVERIFY(m_boxes.boxes.isEmpty());
        QCOMPARE(window->Text1->text(), QStringLiteral("S:\\"));
    }

private:
    // Drive S: is the stalling drive, with a file and a folder; true once the program knows
    // its mount as a drive of its own (it reads the host's mount table afresh every so often).
    [[nodiscard]] bool useDrive(StallingDrive& drive) {
        drive.file(QStringLiteral("f.txt"), 1500).folder(QStringLiteral("sub"));
        m_sandbox.setRaw("Drives/S", drive.hostPath());
        DriveTable::reload();
        const QByteArray mount = drive.hostPath().toUtf8();
        return QTest::qWaitFor([&mount] { return DriveHealth::driveOf(mount) == mount; }, 5000);
    }

    // Makes the call once and waits for its answer; what the window then shows or says.
    QString ask(const QString& call) {
        m_boxes.reset();
        m_opener.addresses.clear();
        QString shown;
        if (call == u"file box")
            shown = fileBoxFacts();
        else if (call == u"open")
            shown = openOutcome();
        else if (call == u"drive dialog")
            shown = driveSpace();
        else
            shown = pickerList();
        return shown;
    }

    QString fileBoxFacts() {
        frmFile* box = frmFile::box();
        box->doFile(QStringLiteral("S:\\f.txt"), QStringLiteral("f.txt"));
        if (!answersArrived(pastSilenceMs))
            return QStringLiteral("no answer");
        return box->Label1->text() + (box->IconExtracter1->isBlank() ? QStringLiteral(", no icon")
                                                                     : QStringLiteral(", an icon"));
    }

    QString openOutcome() {
        frmFile::box()->Label3_Click();
        if (!answersArrived(pastSilenceMs))
            return QStringLiteral("no answer");
        if (m_opener.addresses.size() == 1 && m_boxes.boxes.isEmpty())
            return QStringLiteral("opened");
        return m_boxes.texts().join(u'|');
    }

    QString driveSpace() {
        QString free;
        withModalWindow<frmDrive>([this] { m_window->mnuViewDriveInfo->trigger(); },
                                  [&free](frmDrive* dialog) {
                                      dialog->Drive1->setDrive(QStringLiteral("s"));
                                      if (!answersArrived(pastSilenceMs))
                                          return;
                                      free = dialog->txtFreeSpace->text();
                                  });
        if (free.isEmpty() || free == waitingText)
            return QStringLiteral("no answer");
        if (free == u"Not available")
            return free;
        return QStringLiteral("figures");
    }

    QString pickerList() {
        QString seen;
        m_window->Text1->setText(QStringLiteral("S:\\"));
        withModalWindow<frmBrowse>(
            [this] { m_window->mnuGotoBrowse->trigger(); },
            [&seen](frmBrowse* picker) {
                if (!QTest::qWaitFor([picker] { return picker->isReady(); }, pastSilenceMs))
                    return;
                const QStringList folders = picker->Dir1->subFolderTexts();
                seen = picker->Dir1->path() + " | " +
                       (folders.isEmpty() ? QStringLiteral("no sub-folders") : folders.join(u',')) +
                       " | ";
                QTest::mouseClick(picker->Command2, Qt::LeftButton);
            },
            {}, [] { return !frmBrowse::isLoaded() && DriveAsk::questionsWaiting() == 0; });
        return seen + (m_boxes.boxes.isEmpty() ? QStringLiteral("no message")
                                               : m_boxes.texts().join(u'|'));
    }

    OpenerRecorder m_opener;
    frmMain* m_window = nullptr;
};

QTEST_MAIN(WindowsOnAHungDriveTest)
#include "test_windows_on_a_hung_drive.moc"
