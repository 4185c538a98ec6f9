// The Browse command and the folder picker in a running frame: Ok and Cancel, the drive and
// folder lists, double-click and single click, the 68/76/other handling, a drive that cannot be
// read, and which window gets the chosen folder.
#include "app/ScanWindows.h"
#include "common/widgets/DirListBox.h"
#include "common/widgets/DriveListBox.h"
#include "platform/CurrentFolder.h"
#include "platform/DriveAsk.h"
#include "platform/DriveTable.h"
#include "platform/Failure.h"
#include "scan/frmBrowse.h"
#include "support/FixtureTree.h"
#include "support/HostFaults.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxRecorder.h"
#include "support/ModalWindow.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <cerrno>
#include <functional>
#include <optional>

namespace {

struct PickerSeen {
    bool shown = false;
    QString drive;
    QString folder;
    QStringList entries;     // the open folder and its parents, from the root down
    QStringList subFolders;  // below the open folder
};

// Whether everything the picker opened has its answer.
bool settled(frmBrowse* picker) {
    return QTest::qWaitFor(
        [picker] { return picker->isReady() && DriveAsk::questionsWaiting() == 0; }, 10000);
}

PickerSeen look(frmBrowse* picker) {
    PickerSeen seen;
    seen.shown = true;
    seen.drive = picker->Drive1->drive();
    seen.folder = picker->Dir1->path();
    seen.entries = picker->Dir1->entryTexts();
    seen.subFolders = picker->Dir1->subFolderTexts();
    return seen;
}

QTreeWidgetItem* entry(frmBrowse* picker, const QString& text) {
    const QList<QTreeWidgetItem*> found =
        picker->Dir1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.last();
}

void doubleClick(frmBrowse* picker, const QString& text) {
    QTreeWidgetItem* item = entry(picker, text);
    QVERIFY2(item != nullptr, qPrintable(text));
    picker->Dir1->scrollToItem(item);
    // A double click as the platform delivers it: press, release, then the double-click event
    // in place of the second press, and its release.
    const QPoint at = picker->Dir1->visualItemRect(item).center();
    QTest::mouseClick(picker->Dir1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(picker->Dir1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(picker->Dir1->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(settled(picker));
}

void singleClick(frmBrowse* picker, const QString& text) {
    QTreeWidgetItem* item = entry(picker, text);
    QVERIFY2(item != nullptr, qPrintable(text));
    QTest::mouseClick(picker->Dir1->viewport(), Qt::LeftButton, {},
                      picker->Dir1->visualItemRect(item).center());
}

// Runs `start` (a Browse) and, once its folder list has its answer, `whileOpen` inside the
// picker's modal loop. Whatever `whileOpen` does, a picker still open afterwards is left with
// Cancel, so a failing test cannot hang. Returns once the Browse is over.
PickerSeen browse(const std::function<void()>& start,
                  const std::function<void(frmBrowse*)>& whileOpen) {
    PickerSeen seen;
    withModalWindow<frmBrowse>(
        start,
        [&](frmBrowse* picker) {
            QVERIFY(settled(picker));
            seen = look(picker);
            whileOpen(picker);
        },
        [](frmBrowse* picker) { QTest::mouseClick(picker->Command2, Qt::LeftButton); },
        [] { return !frmBrowse::isLoaded() && DriveAsk::questionsWaiting() == 0; });
    return seen;
}

void clickOk(frmBrowse* picker) {
    QTest::mouseClick(picker->Command1, Qt::LeftButton);
}
void clickCancel(frmBrowse* picker) {
    QTest::mouseClick(picker->Command2, Qt::LeftButton);
}

}  // namespace

class BrowseTest : public WindowTest {
    Q_OBJECT

private slots:
    void init() {
        WindowTest::init();
        m_sandbox.setRaw("ShowFileBox", "False");
        m_other.folder("inner/deeper").folder("second");
        m_sandbox.setRaw("Drives/D", m_other.hostPath());
        DriveTable::reload();
    }

    void okWithoutNavigatingWritesTheFolderBack_data() {
        QTest::addColumn<QString>("relative");
        QTest::newRow("a drive root") << QString();
        QTest::newRow("a folder") << QStringLiteral("pick");
    }
    void okWithoutNavigatingWritesTheFolderBack() {
        QFETCH(QString, relative);
        FixtureTree tree;
        tree.folder("pick/sub");
        if (relative.isEmpty()) {
            m_sandbox.setRaw("Drives/C", tree.hostPath());
            DriveTable::reload();
        }
        const QString folder =
            relative.isEmpty() ? QStringLiteral("C:\\") : tree.windowsPath(relative);
        frmMain* window = openFrame();
        window->Text1->setText(folder);
        QVERIFY(settled());
        QStringList pathChecks;
        connect(window->Text1, &QLineEdit::textChanged, window,
                [&](const QString& text) { pathChecks << text; });

        // Another window accepted another folder meanwhile.
        if (relative.isEmpty())
            CurrentFolder::change(QStringLiteral("C:\\pick"));
        const PickerSeen seen = browse([&] { QTest::mouseClick(window->Command2, Qt::LeftButton); },
                                       [](frmBrowse* picker) { clickOk(picker); });
        QVERIFY(seen.shown);
        QCOMPARE(seen.drive, QStringLiteral("c:"));
        QCOMPARE(seen.folder, folder);
        // Step 1 adds the trailing backslash, Ok writes the open folder back; each write runs the
        // path check. A root's text stays as it is, yet the check makes it the current folder.
        if (relative.isEmpty()) {
            QVERIFY(pathChecks.isEmpty());
            QCOMPARE(CurrentFolder::folder(), QStringLiteral("C:\\"));
        } else
            QCOMPARE(pathChecks, (QStringList{folder + u'\\', folder}));
        QCOMPARE(window->Text1->text(), folder);
        QCOMPARE(window->windowTitle(), folder);
        QCOMPARE(pathBoxColour(window), white);
        QVERIFY(m_boxes.boxes.isEmpty());
        QVERIFY(!frmBrowse::isLoaded());
    }

    void cancelKeepsTheNormalisedText() {
        FixtureTree tree;
        tree.folder("pick");
        frmMain* window = openFrame();
        window->Text1->setText(tree.windowsPath("pick").replace(u'\\', u'/'));
        QVERIFY(settled());
        const PickerSeen seen = browse([&] { window->mnuGotoBrowse->trigger(); },
                                       [](frmBrowse* picker) {
                                           doubleClick(picker, QStringLiteral("C:\\"));
                                           clickCancel(picker);
                                       });
        QVERIFY(seen.shown);
        QCOMPARE(seen.folder, tree.windowsPath("pick"));
        QCOMPARE(window->Text1->text(), tree.windowsPath("pick") + u'\\');
        QCOMPARE(pathBoxColour(window), white);
    }

    // The picker's own answer: Ok gives the folder list's open folder, Cancel gives nothing,
    // whatever the use before chose; the picker is gone after either.
    void theModalCallAnswersOkWithTheOpenFolderAndCancelWithNothing() {
        FixtureTree tree;
        tree.folder("pick/sub");
        openFrame();
        QVERIFY(settled());
        CurrentFolder::change(tree.windowsPath("pick"));
        std::optional<QString> answer;
        browse([&] { answer = frmBrowse::picker()->showModal(); },
               [](frmBrowse* picker) {
                   doubleClick(picker, QStringLiteral("sub"));
                   clickOk(picker);
               });
        QVERIFY(answer.has_value());
        QCOMPARE(*answer, tree.windowsPath("pick/sub"));
        QVERIFY(!frmBrowse::isLoaded());

        answer = QStringLiteral("from before");
        browse([&] { answer = frmBrowse::picker()->showModal(); },
               [](frmBrowse* picker) {
                   doubleClick(picker, QStringLiteral("sub"));
                   clickCancel(picker);
               });
        QVERIFY(!answer.has_value());
        QVERIFY(!frmBrowse::isLoaded());
    }

    void theListsOfThePicker() {
        FixtureTree tree;
        tree.folder("at/b").folder("at/sub").folder("at/_x").folder("at/A").folder("at/.hidden");
        tree.file("at/file.txt").symlink("at/link", tree.hostPath("at/b"));
        frmMain* window = openFrame();
        window->Text1->setText(tree.windowsPath("at"));
        QVERIFY(settled());
        QSize size;
        bool frameless = false, modal = false, owned = false, anyDefault = true;
        const PickerSeen seen = browse(
            [&] { window->Command2->click(); },
            [&](frmBrowse* picker) {
                size = picker->size();
                frameless = picker->windowFlags() & Qt::FramelessWindowHint;
                modal = picker->isModal();
                owned = picker->parentWidget() == frmMDI::instance();
                anyDefault = picker->Command1->isDefault() || picker->Command1->autoDefault() ||
                             picker->Command2->isDefault() || picker->Command2->autoDefault();
                clickOk(picker);
            });
        QCOMPARE(size, QSize(265, 393));
        QVERIFY(frameless);
        QVERIFY(modal);
        QVERIFY(owned);
        QVERIFY(!anyDefault);
        QStringList parents{QStringLiteral("C:\\")};
        parents << tree.windowsPath("at").mid(3).split(u'\\');
        QCOMPARE(seen.entries, parents);
        // NTFS order; files, links and hidden folders are not listed.
        QCOMPARE(seen.subFolders, (QStringList{"A", "b", "sub", "_x"}));
    }

    void doubleClickOpensAndASingleClickOnlyHighlights() {
        FixtureTree tree;
        tree.folder("top/one/two").folder("top/other");
        frmMain* window = openFrame();
        window->Text1->setText(tree.windowsPath("top"));
        QVERIFY(settled());
        PickerSeen afterOpen;
        browse([&] { window->Command2->click(); },
               [&](frmBrowse* picker) {
                   doubleClick(picker, QStringLiteral("one"));
                   singleClick(picker, QStringLiteral("two"));
                   afterOpen = look(picker);
                   clickOk(picker);
               });
        QCOMPARE(afterOpen.folder, tree.windowsPath("top/one"));
        QCOMPARE(afterOpen.subFolders, QStringList{QStringLiteral("two")});
        QCOMPARE(window->Text1->text(), tree.windowsPath("top/one"));
    }

    void enterDoesNotLeaveThePicker() {
        FixtureTree tree;
        tree.folder("top/one");
        frmMain* window = openFrame();
        window->Text1->setText(tree.windowsPath("top"));
        QVERIFY(settled());
        bool stillOpen = false;
        QString afterEnter;
        browse([&] { window->Command2->click(); },
               [&](frmBrowse* picker) {
                   QTest::keyClick(picker->Command1, Qt::Key_Return);
                   stillOpen = picker->isVisible();
                   // Enter on a highlighted entry of the folder list opens it.
                   picker->Dir1->setFocus();
                   picker->Dir1->setCurrentItem(entry(picker, QStringLiteral("one")));
                   QTest::keyClick(picker->Dir1, Qt::Key_Return);
                   QVERIFY(settled(picker));
                   afterEnter = picker->Dir1->path();
                   clickOk(picker);
               });
        QVERIFY(stillOpen);
        QCOMPARE(afterEnter, tree.windowsPath("top/one"));
        QCOMPARE(window->Text1->text(), tree.windowsPath("top/one"));
    }

    // Esc is Cancel wherever the focus is: the picker closes, the path box keeps its text even
    // after another folder was opened in the list.
    void escapeCancelsThePicker() {
        FixtureTree tree;
        tree.folder("top/one");
        frmMain* window = openFrame();
        window->Text1->setText(tree.windowsPath("top"));
        QVERIFY(settled());
        bool closed = false;
        browse([&] { window->Command2->click(); },
               [&](frmBrowse* picker) {
                   picker->Dir1->setFocus();
                   picker->Dir1->setCurrentItem(entry(picker, QStringLiteral("one")));
                   QTest::keyClick(picker->Dir1, Qt::Key_Return);
                   QVERIFY(answersArrived());
                   const QPointer<frmBrowse> guard(picker);
                   QTest::keyClick(picker->Dir1, Qt::Key_Escape);
                   closed = guard.isNull() || !guard->isVisible();
               });
        QVERIFY(closed);
        QVERIFY(!frmBrowse::isLoaded());
        QCOMPARE(window->Text1->text(), tree.windowsPath("top") + '\\');  // as Browse wrote it
    }

    void aMissingFolderOnAnotherDrive() {
        FixtureTree tree;
        frmMain* window = openFrame();
        CurrentFolder::change(QStringLiteral("D:\\inner"));  // D:'s own current folder
        window->Text1->setText(tree.windowsPath());          // back on C:
        QVERIFY(settled());
        window->Text1->setText(QStringLiteral("D:\\missing"));
        QVERIFY(settled());
        QCOMPARE(pathBoxColour(window), red);
        m_boxes.reset();
        const PickerSeen seen = browse([&] { window->Command2->click(); },
                                       [](frmBrowse* picker) { clickCancel(picker); });
        QCOMPARE(m_boxes.texts(), QStringList{QStringLiteral("Unable to open folder / drive")});
        QCOMPARE(m_boxes.boxes.at(0).title, QStringLiteral("Foldertrek"));
        QVERIFY(m_boxes.boxes.at(0).icon == MessageBoxes::Icon::None);
        QVERIFY(seen.shown);
        QCOMPARE(seen.drive, QStringLiteral("d:"));
        QCOMPARE(seen.folder, QStringLiteral("D:\\inner"));
        QCOMPARE(seen.subFolders, QStringList{QStringLiteral("deeper")});
        QCOMPARE(window->Text1->text(), QStringLiteral("D:\\missing\\"));
    }

    void aLetterThatNamesNoDrive() {
        FixtureTree tree;
        tree.folder("here");
        frmMain* window = throughHostFaults(openFrame());
        window->Text1->setText(tree.windowsPath("here"));  // the current folder
        QVERIFY(settled());
        // A folder of D: in the box, already normalised, that the path check did not accept;
        // then the drive goes away.
        HostFaults::failFolderChange(QStringLiteral("D:\\second"), ErrorNumber::PathNotFound);
        window->Text1->setText(QStringLiteral("D:\\second\\"));
        QVERIFY(settled());
        m_sandbox.setRaw("Drives/D", QString());
        DriveTable::reload();
        m_boxes.reset();
        const PickerSeen seen =
            browse([&] { window->Command2->click(); }, [](frmBrowse* picker) { clickOk(picker); });
        // Step 1 writes the box, so its path check meets the missing drive first and empties
        // the box; the picker's drive list then finds no drive letter at all.
        QCOMPARE(m_boxes.texts(), (QStringList{QStringLiteral("That drive does not exist"),
                                               QStringLiteral("Unable to find device")}));
        QVERIFY(seen.shown);
        QCOMPARE(seen.drive, QStringLiteral("c:"));
        QCOMPARE(seen.folder, tree.windowsPath("here"));
        QCOMPARE(window->Text1->text(), tree.windowsPath("here"));
        QCOMPARE(pathBoxColour(window), white);
    }

    void anotherFailureStopsBeforeThePicker() {
        FixtureTree tree;
        tree.folder("broken");
        frmMain* window = throughHostFaults(openFrame());
        window->Text1->setText(tree.windowsPath());
        QVERIFY(settled());
        HostFaults::failFolderListing(tree.windowsPath("broken"), EIO);
        window->Text1->setText(tree.windowsPath("broken"));
        QVERIFY(settled());
        m_boxes.reset();
        const PickerSeen seen =
            browse([&] { window->Command2->click(); }, [](frmBrowse* picker) { clickOk(picker); });
        QVERIFY(!seen.shown);
        QCOMPARE(m_boxes.texts(), QStringList{QStringLiteral(
                                      "An unexpected error has occured:\nNumber:  57\n"
                                      "Description:  Device I/O error\nSource:  Foldertrek")});
        QVERIFY(m_boxes.boxes.at(0).icon == MessageBoxes::Icon::None);
        QCOMPARE(m_boxes.boxes.at(0).title, QStringLiteral("Foldertrek"));
        QVERIFY(!frmBrowse::isLoaded());
        QCOMPARE(window->Text1->text(), tree.windowsPath("broken") + u'\\');
    }

    void changingTheDriveOpensItsCurrentFolder() {
        FixtureTree tree;
        frmMain* window = openFrame();
        CurrentFolder::change(QStringLiteral("D:\\inner\\deeper"));
        window->Text1->setText(tree.windowsPath());
        QVERIFY(settled());
        PickerSeen onD, backOnC;
        browse([&] { window->Command2->click(); },
               [&](frmBrowse* picker) {
                   picker->Drive1->setCurrentIndex(picker->Drive1->findData(QStringLiteral("d:")));
                   QVERIFY(settled(picker));
                   onD = look(picker);
                   picker->Drive1->setDrive(QStringLiteral("c"));
                   QVERIFY(settled(picker));
                   backOnC = look(picker);
                   picker->Drive1->setDrive(QStringLiteral("d"));
                   QVERIFY(settled(picker));
                   clickOk(picker);
               });
        QCOMPARE(onD.folder, QStringLiteral("D:\\inner\\deeper"));
        QCOMPARE(onD.entries, (QStringList{"D:\\", "inner", "deeper"}));
        QCOMPARE(backOnC.folder, tree.windowsPath());
        QCOMPARE(window->Text1->text(), QStringLiteral("D:\\inner\\deeper"));
        QCOMPARE(pathBoxColour(window), white);
    }

    void aDriveThatCannotBeReadLeavesThePickerUsable() {
        FixtureTree tree;
        tree.folder("mine");
        frmMain* window = throughHostFaults(openFrame());
        CurrentFolder::change(QStringLiteral("D:\\inner"));
        window->Text1->setText(tree.windowsPath("mine"));
        QVERIFY(settled());
        HostFaults::failFolderListing(QStringLiteral("D:\\inner"), ENOMEDIUM);
        HostFaults::failFolderListing(QStringLiteral("D:\\"), ENOMEDIUM);
        PickerSeen onD, backOnC;
        browse([&] { window->Command2->click(); },
               [&](frmBrowse* picker) {
                   picker->Drive1->setDrive(QStringLiteral("d:"));
                   QVERIFY(settled(picker));
                   onD = look(picker);
                   picker->Drive1->setDrive(QStringLiteral("c:"));
                   QVERIFY(settled(picker));
                   backOnC = look(picker);
                   clickOk(picker);
               });
        QVERIFY(m_boxes.boxes.isEmpty());
        QCOMPARE(onD.drive, QStringLiteral("d:"));
        QCOMPARE(onD.folder, QStringLiteral("D:\\"));
        QCOMPARE(onD.entries, QStringList{QStringLiteral("D:\\")});
        QVERIFY(onD.subFolders.isEmpty());
        QCOMPARE(backOnC.folder, tree.windowsPath("mine"));
        QCOMPARE(window->Text1->text(), tree.windowsPath("mine"));
    }

    void aDrivesCurrentFolderGoneFallsBackToItsRoot() {
        FixtureTree tree;
        frmMain* window = openFrame();
        CurrentFolder::change(QStringLiteral("D:\\second"));
        window->Text1->setText(tree.windowsPath());
        QVERIFY(settled());
        QVERIFY(QDir(m_other.hostPath("second")).removeRecursively());
        PickerSeen onD;
        browse([&] { window->Command2->click(); },
               [&](frmBrowse* picker) {
                   picker->Drive1->setDrive(QStringLiteral("d:"));
                   QVERIFY(settled(picker));
                   onD = look(picker);
                   clickCancel(picker);
               });
        QCOMPARE(onD.folder, QStringLiteral("D:\\"));
        QCOMPARE(onD.subFolders, QStringList{QStringLiteral("inner")});
        m_other.folder("second");
    }

    void theChosenFolderLandsInTheWindowWhoseBrowseWasUsed() {
        FixtureTree tree;
        tree.folder("first").folder("second/sub");
        frmMain* primary = openFrame();
        primary->Text1->setText(tree.windowsPath("first"));
        QVERIFY(settled());
        frmMain* secondary = scanWindows().openSecondary();
        secondary->Text1->setText(tree.windowsPath("second"));
        QVERIFY(settled());
        browse([&] { secondary->mnuGotoBrowse->trigger(); },
               [](frmBrowse* picker) {
                   doubleClick(picker, QStringLiteral("sub"));
                   clickOk(picker);
               });
        QCOMPARE(secondary->Text1->text(), tree.windowsPath("second/sub"));
        QCOMPARE(primary->Text1->text(), tree.windowsPath("first"));

        // The same shared picker serves the primary window next, loaded afresh.
        const PickerSeen seen =
            browse([&] { primary->Command2->click(); }, [](frmBrowse* picker) { clickOk(picker); });
        QCOMPARE(seen.folder, tree.windowsPath("first"));
        QCOMPARE(primary->Text1->text(), tree.windowsPath("first"));
        QCOMPARE(secondary->Text1->text(), tree.windowsPath("second/sub"));
    }

private:
    FixtureTree m_other;  // drive D:
};

QTEST_MAIN(BrowseTest)
#include "test_browse.moc"
