// The drive information dialog in a running frame: its controls, the refresh with the space
// texts, bars and tool tips of a drive the test controls, the tab strip across refreshes and
// reopening, the removable-drive icon, drives that cannot report their space, and the names.
#include "common/widgets/DriveListBox.h"
#include "info/IconExtracter.h"
#include "info/frmDrive.h"
#include "info/frmFile.h"
#include "platform/DriveCall.h"
#include "platform/DriveInfo.h"
#include "platform/DriveTable.h"
#include "platform/Failure.h"
#include "support/ComputerNamesStandIn.h"
#include "support/DrawnInk.h"
#include "support/DriveSourceStandIn.h"
#include "support/FixtureTree.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxRecorder.h"
#include "support/ModalWindow.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"

#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QSemaphore>
#include <QTabBar>
#include <functional>

namespace {

// What the dialog showed, taken while it was open.
struct Seen {
    bool opened = false;
    bool modal = false;
    bool ownedByFrame = false;
    QString title;
    QSize size;
    QString computer, user, type, free, used, total;
    int tab = -1;
    int bar0 = -1, bar1 = -1, max0 = -1, max1 = -1;
    bool bar0Shown = false, bar1Shown = false;
    QString tip0, tip1;
    QString drive;
    bool iconBlank = true;
    QString iconName;
};

Seen look(frmDrive* dialog) {
    Seen seen;
    seen.opened = true;
    seen.modal = dialog->isModal() && QApplication::activeModalWidget() == dialog;
    seen.ownedByFrame = dialog->parentWidget() == frmMDI::instance();
    seen.title = dialog->windowTitle();
    seen.size = dialog->size();
    seen.computer = dialog->txtComputerName->text();
    seen.user = dialog->txtUserName->text();
    seen.type = dialog->txtDriveType->text();
    seen.free = dialog->txtFreeSpace->text();
    seen.used = dialog->txtUsedSpace->text();
    seen.total = dialog->txtTotalSize->text();
    seen.tab = dialog->TabStrip1->currentIndex();
    seen.bar0 = dialog->ProgressBar1[0]->value();
    seen.bar1 = dialog->ProgressBar1[1]->value();
    seen.max0 = dialog->ProgressBar1[0]->maximum();
    seen.max1 = dialog->ProgressBar1[1]->maximum();
    seen.bar0Shown = dialog->ProgressBar1[0]->isVisible();
    seen.bar1Shown = dialog->ProgressBar1[1]->isVisible();
    seen.tip0 = dialog->ProgressBar1[0]->toolTip();
    seen.tip1 = dialog->ProgressBar1[1]->toolTip();
    seen.drive = dialog->Drive1->drive();
    seen.iconBlank = dialog->IconExtracter1->isBlank();
    seen.iconName = dialog->IconExtracter1->iconName();
    return seen;
}

// Opens the dialog as View > Drive Information does; `whileOpen` runs inside its modal loop once
// the drive has answered, then the dialog is closed with its close button's event, whatever
// `whileOpen` did.
void withDialog(frmMain* window, const std::function<void(frmDrive*)>& whileOpen) {
    withModalWindow<frmDrive>([window] { window->mnuViewDriveInfo->trigger(); },
                              [&whileOpen](frmDrive* dialog) {
                                  QVERIFY(answersArrived());
                                  whileOpen(dialog);
                              });
}

void clickTab(frmDrive* dialog, int index) {
    QTest::mouseClick(dialog->TabStrip1, Qt::LeftButton, {},
                      dialog->TabStrip1->tabRect(index).center());
}

}  // namespace

class DriveDialogTest : public WindowTest {
    Q_OBJECT

private slots:
    void init() {
        WindowTest::init();
        QLocale::setDefault(QLocale::c());
        m_sandbox.setRaw("ShowFileBox", "False");
        m_sandbox.setRaw("Drives/D", m_tree.hostPath());
        DriveTable::reload();
        // C: a quarter free; D: a tenth used.
        m_drives.spaceFor = [](const DriveTable::Drive& drive) {
            if (drive.letter == u'C')
                return DriveInfo::Space{25000000000LL, 25000000000LL, 100000000000LL};
            return DriveInfo::Space{900000, 900000, 1000000};
        };
        m_drives.typeFor = [](const QString& root) {
            return root.startsWith(u'c') ? DriveInfo::Type::Fixed : DriveInfo::Type::Remote;
        };
    }
    void cleanup() {
        WindowTest::cleanup();
        m_names.computer = nullptr;
        m_names.user = nullptr;
        QLocale::setDefault(QLocale::system());
    }

    void aQuarterFreeDrive() {
        Seen seen;
        withDialog(openFrame(), [&](frmDrive* dialog) { seen = look(dialog); });
        QVERIFY(seen.opened);
        QVERIFY(seen.modal);
        QVERIFY(seen.ownedByFrame);
        QCOMPARE(seen.title, QStringLiteral("Drive Information"));
        // As designed, or wider where the captions need it (see the captions' test).
        QCOMPARE(seen.size.height(), 287);
        QVERIFY(seen.size.width() >= 370);
        QCOMPARE(seen.drive, QStringLiteral("c:"));  // the current drive
        QCOMPARE(seen.type, QStringLiteral("Fixed Drive"));
        QCOMPARE(seen.free, QStringLiteral("25,000.00mg"));
        QCOMPARE(seen.used, QStringLiteral("75,000.00mg"));
        QCOMPARE(seen.total, QStringLiteral("100,000.00mg"));
        QCOMPARE(seen.max0, 100);
        QCOMPARE(seen.max1, 100);
        QCOMPARE(seen.bar0, 25);
        QCOMPARE(seen.bar1, 75);
        QCOMPARE(seen.tip0, QStringLiteral("25.00%"));
        QCOMPARE(seen.tip1, QStringLiteral("75.00%"));
        QCOMPARE(seen.tab, 0);
        QVERIFY(seen.bar0Shown);
        QVERIFY(!seen.bar1Shown);
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        QCOMPARE(seen.computer, QString::fromLocal8Bit(host));
        QVERIFY(!seen.user.isEmpty());
        QVERIFY(seen.user != QStringLiteral("Username not detected"));

        // A fixed drive goes to the file info box (loaded, never shown); the dialog draws the
        // drive's own icon from the desktop's theme.
        QVERIFY(!seen.iconBlank);
        QCOMPARE(seen.iconName, QStringLiteral("drive-harddisk"));
        QVERIFY(frmFile::isLoaded());
        QVERIFY(!frmFile::isShown());
        QCOMPARE(frmFile::box()->Label2->text(), QStringLiteral("c:"));
        QCOMPARE(frmFile::box()->IconExtracter1->iconName(), QStringLiteral("drive-harddisk"));
        QVERIFY(m_boxes.boxes.isEmpty());
    }

    void theUsersNumberFormatInTheToolTips() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Seen seen;
        withDialog(openFrame(), [&](frmDrive* dialog) { seen = look(dialog); });
        QCOMPARE(seen.tip0, QStringLiteral("25,00%"));
        QCOMPARE(seen.free, QStringLiteral("25.000,00mg"));
    }

    void theControlsAndTheTabs() {
        QStringList tabs, tips, labels;
        withDialog(openFrame(), [&](frmDrive* dialog) {
            for (int i = 0; i < dialog->TabStrip1->count(); ++i) {
                tabs << dialog->TabStrip1->tabText(i);
                tips << dialog->TabStrip1->tabToolTip(i);
            }
            labels << dialog->Label1->text() << dialog->Label2->text() << dialog->Frame1->title()
                   << dialog->Label6->text() << dialog->lblFreeSpace->text()
                   << dialog->Label4->text() << dialog->Label3->text();
            QVERIFY(dialog->txtComputerName->isReadOnly());
            QVERIFY(dialog->txtTotalSize->isReadOnly());
            const int extra = dialog->width() - 370;
            QCOMPARE(dialog->Drive1->geometry(), QRect(8, 16, 305 + extra, 21));
            QCOMPARE(dialog->ProgressBar1[0]->geometry(), dialog->ProgressBar1[1]->geometry());
        });
        QCOMPARE(tabs, (QStringList{"Space &Avaliable", "Space &Used"}));
        QCOMPARE(tips, (QStringList{"Free disk storage space left",
                                    "The percentage of space used on the disk"}));
        QCOMPARE(labels, (QStringList{"Computer Name:", "User Name:", "Drive",
                                      "Drive Type:", "Free Space:", "Used Space:", "Total Size:"}));
    }

    void escapeClosesItAsItsCloseButtonDoes() {
        QPointer<frmDrive> shown;
        withDialog(openFrame(), [&](frmDrive* dialog) {
            shown = dialog;
            // Escape pressed in the drive list, the control that has the focus.
            QTest::keyClick(dialog->Drive1, Qt::Key_Escape);
            QVERIFY(!dialog->isVisible());
            QCOMPARE(frmDrive::openDialog(), dialog);  // closed, deleted once the loop runs
        });
        QTRY_VERIFY(shown.isNull());  // unloaded like a closed dialog: the next opening is fresh
    }

    void captionsShareOneFontAndStandAgainstTheirBoxes() {
        withDialog(openFrame(), [&](frmDrive* dialog) {
            const QList<QPair<QLabel*, QLineEdit*>> rows{
                {dialog->Label1, dialog->txtComputerName},
                {dialog->Label2, dialog->txtUserName},
                {dialog->Label6, dialog->txtDriveType},
                {dialog->lblFreeSpace, dialog->txtFreeSpace},
                {dialog->Label4, dialog->txtUsedSpace},
                {dialog->Label3, dialog->txtTotalSize}};
            const int extra = dialog->width() - 370;
            QVERIFY(extra >= 0);
            QList<int> margins;
            for (const auto& [caption, box] : rows) {
                const QString name = caption->text();
                // The form's font, the one size for all.
                QCOMPARE(caption->font(), dialog->font());
                QCOMPARE(caption->font().pointSizeF(), 8.25);
                // Its ink: whole, clear of the left and top edges, level with its box, ending
                // the same distance before it as every other caption.
                const QRect ink = drawnInk(caption);
                QVERIFY2(ink.left() >= frmDrive::captionIndent - 1, qPrintable(name));
                QVERIFY2(ink.top() >= 2, qPrintable(name));
                QVERIFY2(qAbs(ink.center().y() - box->geometry().center().y()) <= 2,
                         qPrintable(name));
                QVERIFY2(caption->sizeHint().width() <= caption->width(), qPrintable(name));
                QVERIFY2(!caption->geometry().intersects(box->geometry()), qPrintable(name));
                margins << box->x() - ink.right() - 1;
            }
            const auto [narrowest, widest] = std::minmax_element(margins.begin(), margins.end());
            QVERIFY2(*widest - *narrowest <= 1,
                     qPrintable(QStringLiteral("margins %1 to %2").arg(*narrowest).arg(*widest)));
            // The dialog grew with the captions' column: everything still lies inside it, and
            // the right edges that lined up in the design still do.
            QCOMPARE(dialog->height(), 287);
            for (QWidget* child :
                 dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (!child->isWindow())
                    QVERIFY2(dialog->rect().contains(child->geometry()),
                             child->metaObject()->className());
            }
            QCOMPARE(dialog->txtComputerName->geometry().right(),
                     dialog->Frame1->geometry().right());
            QCOMPARE(dialog->IconExtracter1->geometry().right(),
                     dialog->txtDriveType->geometry().right());
            QCOMPARE(dialog->txtComputerName->x(), 88 + extra);
            QCOMPARE(dialog->txtDriveType->x(), 72 + extra);
        });
    }

    void tab2StaysAcrossADriveChangeAndReopeningStartsOnTab1() {
        frmMain* window = openFrame();
        Seen onTab2, chosen, afterChange;
        withDialog(window, [&](frmDrive* dialog) {
            clickTab(dialog, 1);
            onTab2 = look(dialog);
            dialog->Drive1->setDrive(QStringLiteral("d"));
            // Never C:'s figures under D:'s name: empty until D: answers.
            chosen = look(dialog);
            QVERIFY(answersArrived());
            afterChange = look(dialog);
        });
        QCOMPARE(chosen.drive, QStringLiteral("d:"));
        QCOMPARE(chosen.type, QStringLiteral("Remote Drive"));
        QCOMPARE(QStringList({chosen.free, chosen.used, chosen.total, chosen.tip0}),
                 QStringList({"", "", "", ""}));
        QCOMPARE(chosen.bar0, 0);
        QCOMPARE(chosen.bar1, 0);
        QCOMPARE(onTab2.tab, 1);
        QVERIFY(onTab2.bar1Shown);
        QVERIFY(!onTab2.bar0Shown);
        QCOMPARE(afterChange.drive, QStringLiteral("d:"));
        QCOMPARE(afterChange.type, QStringLiteral("Remote Drive"));
        QCOMPARE(afterChange.free, QStringLiteral("900.00kb"));
        QCOMPARE(afterChange.used, QStringLiteral("100.00kb"));
        QCOMPARE(afterChange.total, QStringLiteral("1.00mg"));
        QCOMPARE(afterChange.bar0, 90);
        QCOMPARE(afterChange.bar1, 10);
        QCOMPARE(afterChange.tip1, QStringLiteral("10.00%"));
        QCOMPARE(afterChange.tab, 1);
        QVERIFY(afterChange.bar1Shown);
        QVERIFY(!afterChange.bar0Shown);
        QCOMPARE(frmFile::box()->Label2->text(), QStringLiteral("d:"));

        Seen reopened;
        withDialog(window, [&](frmDrive* dialog) { reopened = look(dialog); });
        QCOMPARE(reopened.tab, 0);
        QVERIFY(reopened.bar0Shown);
        QVERIFY(!reopened.bar1Shown);
        QCOMPARE(reopened.drive, QStringLiteral("c:"));
        QVERIFY(frmDrive::openDialog() == nullptr);
    }

    void aRemovableDriveDrawsItsIconAndLeavesTheBoxAlone() {
        m_drives.typeFor = [](const QString& root) {
            return root.startsWith(u'd') ? DriveInfo::Type::Removable : DriveInfo::Type::Fixed;
        };
        Seen seen;
        withDialog(openFrame(), [&](frmDrive* dialog) {
            dialog->Drive1->setDrive(QStringLiteral("D:\\anything"));
            QVERIFY(answersArrived());
            seen = look(dialog);
        });
        QCOMPARE(seen.type, QStringLiteral("Removable Drive"));
        QVERIFY(!seen.iconBlank);
        QCOMPARE(frmFile::box()->Label2->text(), QStringLiteral("c:"));  // from the load, not d:
    }

    // A drive slow to tell its space: after a moment the free-space field says that the dialog
    // waits; the first Escape gives the wait up (the space reads as not available), the second
    // closes the dialog. The answer that comes later is dropped.
    void escapeGivesUpAWaitForTheSpaceThenCloses() {
        QSemaphore answer;
        m_drives.spaceFor = [&answer](const DriveTable::Drive& drive) {
            if (drive.letter == u'D')
                answer.acquire();
            return DriveInfo::Space{900000, 900000, 1000000};
        };
        const int threadsBefore = DriveCall::threadsLeft();
        QString waiting, afterEscape;
        bool openAfterEscape = false, openAfterSecond = true;
        withDialog(openFrame(), [&](frmDrive* dialog) {
            dialog->Drive1->setDrive(QStringLiteral("d"));
            QTRY_VERIFY(!dialog->txtFreeSpace->text().isEmpty());
            waiting = dialog->txtFreeSpace->text();
            QTest::keyClick(dialog->Drive1, Qt::Key_Escape);
            afterEscape = dialog->txtFreeSpace->text();
            openAfterEscape = dialog->isVisible();
            QTest::keyClick(dialog->Drive1, Qt::Key_Escape);
            openAfterSecond = dialog->isVisible();
        });
        answer.release();
        QTRY_COMPARE(DriveCall::threadsLeft(), threadsBefore);
        QCOMPARE(waiting, QStringLiteral("Waiting for the drive… (Esc to stop)"));
        QCOMPARE(afterEscape, QStringLiteral("Not available"));
        QVERIFY(openAfterEscape);
        QVERIFY(!openAfterSecond);
    }

    void drivesThatCannotTellTheirShare_data() {
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QString>("spaceText");
        QTest::newRow("no medium") << true << "Not available";
        QTest::newRow("a total of 0") << false << "0.00bytes";
    }
    void drivesThatCannotTellTheirShare() {
        QFETCH(bool, throws);
        QFETCH(QString, spaceText);
        m_drives.spaceFor = [throws](const DriveTable::Drive&) -> DriveInfo::Space {
            if (throws)
                throw Failure::fromNumber(ErrorNumber::DiskNotReady);
            return {0, 0, 0};
        };
        Seen seen;
        withDialog(openFrame(), [&](frmDrive* dialog) { seen = look(dialog); });
        QCOMPARE(seen.type, QStringLiteral("Fixed Drive"));  // the steps before ran
        QCOMPARE(seen.free, spaceText);
        QCOMPARE(seen.used, spaceText);
        QCOMPARE(seen.total, spaceText);
        QCOMPARE(seen.bar0, 0);
        QCOMPARE(seen.bar1, 0);
        QCOMPARE(seen.tip0, QStringLiteral("Not available"));
        QCOMPARE(seen.tip1, QStringLiteral("Not available"));
        QVERIFY(m_boxes.boxes.isEmpty());
    }

    void typeTextsThatAreNotATypeLandInTheBox_data() {
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QString>("text");
        QTest::newRow("type 0") << false << "Unable to detect\n0";
        QTest::newRow("failure") << true
                                 << "An unexpected error has occured\nNumber: 5\nSource: "
                                    "Foldertrek\nDescription: Invalid procedure call or argument";
    }
    void typeTextsThatAreNotATypeLandInTheBox() {
        QFETCH(bool, throws);
        QFETCH(QString, text);
        m_drives.typeFor = [throws](const QString&) -> unsigned {
            if (throws)
                throw Failure::fromNumber(ErrorNumber::InvalidArgument);
            return 0;
        };
        Seen seen;
        withDialog(openFrame(), [&](frmDrive* dialog) { seen = look(dialog); });
        QCOMPARE(seen.type, text);
        QVERIFY(m_boxes.boxes.isEmpty());
    }

    void namesThatCannotBeRead_data() {
        QTest::addColumn<bool>("computerFails");
        QTest::addColumn<QString>("computer");
        QTest::addColumn<QString>("user");
        QTest::newRow("computer name") << true << "Computer Name not detected"
                                       << "tester";
        QTest::newRow("user name") << false << "box"
                                   << "Username not detected";
    }
    void namesThatCannotBeRead() {
        QFETCH(bool, computerFails);
        QFETCH(QString, computer);
        QFETCH(QString, user);
        m_names.computer = [computerFails]() -> std::optional<QByteArray> {
            if (computerFails)
                return std::nullopt;
            return QByteArray("box");
        };
        m_names.user = [computerFails]() -> std::optional<QByteArray> {
            if (!computerFails)
                return std::nullopt;
            return QByteArray("tester");
        };
        Seen first, afterChange;
        withDialog(openFrame(), [&](frmDrive* dialog) {
            first = look(dialog);
            dialog->Drive1->setDrive(QStringLiteral("d:"));  // a second refresh
            QVERIFY(answersArrived());
            afterChange = look(dialog);
        });
        QCOMPARE(first.computer, computer);
        QCOMPARE(first.user, user);
        QCOMPARE(afterChange.computer, computer);
        QCOMPARE(afterChange.user, user);
    }

private:
    FixtureTree m_tree;
    DriveSourceStandIn m_drives;
    ComputerNamesStandIn m_names;
};

QTEST_MAIN(DriveDialogTest)
#include "test_drive_dialog.moc"
