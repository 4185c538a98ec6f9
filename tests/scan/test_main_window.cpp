// The folder-scan window's life: Load and Unload with "Last", the path check, New, Close Window,
// Exit, the line counter, the results box's change rule and Load from Clipboard.
#include "app/ScanWindows.h"
#include "common/Settings.h"
#include "platform/CurrentFolder.h"
#include "platform/DriveTable.h"
#include "scan/ReportView.h"
#include "support/FixtureTree.h"
#include "support/HostFaults.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

// Drives one or two real scan windows through their widgets and menu actions and compares what a
// user would see: path text and colour, caption, counter, enabled commands and recorded message
// boxes. A path check answers later than the write that starts it, so a test calls settled()
// before it reads anything the check decides. What a menu action or the results box changes
// directly is read without that wait. Stored settings go through m_sandbox, questions are answered
// from m_boxes, and the current folder is shared by all windows, so the order in which checks
// finish matters.
class MainWindowTest : public WindowTest {
    Q_OBJECT

private slots:

    // No "Last", or one longer than any path (which would only stall the start in eliding the
    // caption): the window opens on the default.
    void firstStartOpensOnTheDriveRoot_data() {
        // A length of 0 stands for no stored value at all, not for an empty one.
        QTest::addColumn<int>("storedLength");
        QTest::newRow("no setting") << 0;
        QTest::newRow("Last of three million characters") << 3000000;
    }
    void firstStartOpensOnTheDriveRoot() {
        QFETCH(int, storedLength);
        // The prefix "C:\" takes three of the characters, so 3,000,000 asks for 2,999,997 letters
        // after it.
        if (storedLength > 0)
            m_sandbox.setRaw("Last", QStringLiteral("C:\\") + QString(storedLength - 3, u'a'));
        frmMain* window = openFrame();
        QVERIFY(window);
        QVERIFY(settled());
        QCOMPARE(window->Text1->text(), QStringLiteral("C:\\"));
        QCOMPARE(window->windowTitle(), QStringLiteral("C:\\"));
        QCOMPARE(pathBoxColour(window), white);
        QVERIFY(window->Command1->isEnabled());
        QVERIFY(!window->mnuFileSaveInfo->isEnabled());
        // No number yet: the count first appears when the results box's change rule runs.
        // Assigning even an empty text would make this "Number of Lines: 0".
        QCOMPARE(window->Label1->text(), QStringLiteral("Number of Lines:"));
        QVERIFY(window->mnuViewLineCounter->isChecked());
        QCOMPARE(CurrentFolder::folder(), QStringLiteral("C:\\"));
        QVERIFY(m_boxes.boxes.isEmpty());
    }

    // Load puts the stored path in the caption even though its check fails. That differs from
    // typing, where a failed check leaves the last accepted caption standing.
    void lastNamingAMissingFolderOpensRedWithoutMessage() {
        m_sandbox.setRaw("Last", "C:\\no such folder here");
        frmMain* window = openFrame();
        QVERIFY(settled());
        QCOMPARE(window->Text1->text(), QStringLiteral("C:\\no such folder here"));
        QCOMPARE(window->windowTitle(), QStringLiteral("C:\\no such folder here"));
        QCOMPARE(pathBoxColour(window), red);
        QVERIFY(!window->Command1->isEnabled());
        QVERIFY(m_boxes.boxes.isEmpty());
    }

    // "C:\WINDOWS" is the box's text before Load too, so Load's write does not change the text;
    // the check runs all the same (and no such folder exists here).
    void everyWriteRunsThePathCheckAlsoWithTheSameText() {
        m_sandbox.setRaw("Last", "C:\\WINDOWS");
        frmMain* window = openFrame();
        QVERIFY(settled());
        QCOMPARE(window->Text1->text(), QStringLiteral("C:\\WINDOWS"));
        QCOMPARE(pathBoxColour(window), red);
        QVERIFY(!window->Command1->isEnabled());
    }

    // Follows one path through four states: the folder itself, the same with a trailing backslash,
    // "ab" that names nothing, and "abc" that exists. Each step is settled before the next, so
    // each colour belongs to the text just typed.
    void typingTurnsTheBoxRedAndWhiteAsThePartialTextNamesAFolder() {
        FixtureTree tree;
        tree.folder("abc");
        frmMain* window = openFrame();
        window->Text1->setText(tree.windowsPath());
        QVERIFY(settled());
        QCOMPARE(pathBoxColour(window), white);
        QTest::keyClicks(window->Text1, QStringLiteral("\\"));
        QVERIFY(settled());
        // The caption takes the accepted text as typed, trailing backslash included.
        QCOMPARE(window->windowTitle(), tree.windowsPath() + '\\');
        const QString acceptedCaption = window->windowTitle();
        QTest::keyClicks(window->Text1, QStringLiteral("ab"));
        QVERIFY(settled());
        QCOMPARE(pathBoxColour(window), red);
        QVERIFY(!window->Command1->isEnabled());
        QCOMPARE(window->windowTitle(), acceptedCaption);  // a failed check keeps the caption
        QTest::keyClicks(window->Text1, QStringLiteral("c"));
        QVERIFY(settled());
        QCOMPARE(pathBoxColour(window), white);
        QVERIFY(window->Command1->isEnabled());
        QCOMPARE(window->windowTitle(), tree.windowsPath("abc"));
        // Only an accepted text moves the current folder; the relative path test below depends on
        // that.
        QCOMPARE(CurrentFolder::folder(), tree.windowsPath("abc"));
    }

    void aRelativeTextResolvesAgainstTheLastAcceptedFolder() {
        FixtureTree tree;
        tree.folder("inner/deeper");
        frmMain* first = openFrame();
        frmMain* second = scanWindows().openSecondary();
        // Both windows' opening checks answer first: the one answered last sets the folder.
        QVERIFY(settled());
        // This check must be answered before the second window is touched: it makes "inner" the
        // current folder, and only from there does the bare "deeper" name a folder.
        first->Text1->setText(tree.windowsPath("inner"));
        QVERIFY(settled());
        second->Text1->setText(QStringLiteral("deeper"));
        QVERIFY(settled());
        QCOMPARE(pathBoxColour(second), white);
        // The second window's accepted text moves the shared folder on in turn, from "inner" to
        // "inner\deeper".
        QCOMPARE(CurrentFolder::folder(), tree.windowsPath("inner/deeper"));
    }

    void aMissingDriveIsToldAndTheBoxEmptied() {
        frmMain* window = openFrame();
        QVERIFY(settled());
        QString letter;
        // Runs from Z down to D and overwrites the letter at each free drive, so the lowest free
        // one remains: with only D in use, E is taken. If D to Z are all in use the letter stays
        // empty and the test stops at the next check.
        for (char c = 'Z'; c > 'C'; --c)
            if (!DriveTable::current().find(QChar(c)))
                letter = QChar(c);
        QVERIFY(!letter.isEmpty());
        window->Text1->setText(letter + QStringLiteral(":\\x"));
        QVERIFY(settled());
        // Comparing the whole list also proves that the message came once.
        QCOMPARE(m_boxes.texts(), QStringList{QStringLiteral("That drive does not exist")});
        QCOMPARE(m_boxes.boxes[0].title, QStringLiteral("Foldertrek"));
        QCOMPARE(m_boxes.boxes[0].icon, MessageBoxes::Icon::None);
        // The nested check on the empty text: red, no scan, no second message.
        QCOMPARE(window->Text1->text(), QString());
        QCOMPARE(pathBoxColour(window), red);
        QVERIFY(!window->Command1->isEnabled());
    }

    void anUnknownFailureShowsItsNumberAndTheProgramGoesOn() {
        ProgramEndRecorder ends;
        FixtureTree tree;
        // The window is set up to meet host faults before one is armed, and its opening check is
        // finished first, so the failure below belongs to the text written here.
        frmMain* window = throughHostFaults(openFrame());
        QVERIFY(settled());
        // The tree's folder exists, so a red box can only come from the failing folder change, not
        // from a missing path.
        HostFaults::failFolderChange(tree.windowsPath(), 57);
        window->Text1->setText(tree.windowsPath());
        QVERIFY(settled());
        // An error without a message of its own is shown as its bare number.
        QCOMPARE(m_boxes.texts(), QStringList{QStringLiteral("57")});
        QCOMPARE(m_boxes.boxes[0].buttons, MessageBoxes::Buttons::Ok);
        QCOMPARE(ends.count(), 0);
        QCOMPARE(pathBoxColour(window), red);
        QVERIFY(!window->Command1->isEnabled());
        // The text stays for the user to correct, unlike after a missing drive, where the box is
        // emptied.
        QCOMPARE(window->Text1->text(), tree.windowsPath());
    }

    void newStartsOnLastAsSavedNotOnTheOtherWindowsPath() {
        m_sandbox.setRaw("Last", "C:\\");
        frmMain* first = openFrame();
        // Gives the first window a path that differs from "Last": a temporary folder of /tmp
        // becomes \tmp and then C:\tmp. Nothing has saved it, so the new window must not pick it
        // up.
        first->Text1->setText(QDir::tempPath().replace('/', '\\').prepend("C:"));
        first->mnuFileNew->trigger();
        QCOMPARE(windowCount(), 2);
        // The window made by New is the active one, which is how the test gets hold of it.
        auto* second = qobject_cast<frmMain*>(frame()->mdiArea()->activeSubWindow()->widget());
        QVERIFY(second && second != first);
        QCOMPARE(second->Text1->text(), QStringLiteral("C:\\"));
        QVERIFY(second->subWindow()->isMaximized());
    }

    void closeWindowSavesLastAndExitDoesNot() {
        frmMain* window = openFrame();
        // An empty text is the hardest case to save, since it could be mistaken for nothing to
        // save.
        window->Text1->setText(QString());
        window->mnuFileClose->trigger();
        QTRY_COMPARE(windowCount(), 0);
        QVERIFY(m_sandbox.readRaw("Last").isEmpty());
        QCOMPARE(Settings::last(), QString());  // an empty text is saved as it stands

        // The recorder has to be in place before Exit is triggered, so that the end of the program
        // is counted.
        ProgramEndRecorder ends;
        frmMain* other = scanWindows().openSecondary();
        other->Text1->setText(QStringLiteral("C:\\tmp"));
        other->mnuFileExit->trigger();
        QCOMPARE(ends.count(), 1);
        // Still the empty text saved by the close above. Had Exit saved too, this would read
        // "C:\tmp".
        QCOMPARE(Settings::last(), QString());
    }

    void reachingThePrimaryWindowAfterItClosedOpensItAnew() {
        // A QPointer turns null when the window is destroyed, which lets the test wait for the
        // deletion and not just for the close.
        QPointer<frmMain> first = openFrame();
        first->Text1->setText(QStringLiteral("C:\\tmp"));
        first->subWindow()->close();
        QTRY_VERIFY(first.isNull());
        // Asked before primary(), because this call opens nothing while primary() opens a window
        // when there is none.
        QVERIFY(scanWindows().primaryIfOpen() == nullptr);
        frmMain* again = scanWindows().primary();
        QVERIFY(again);
        // The text travelled through "Last": closing the subwindow saved it and the new window
        // loaded it.
        QCOMPARE(again->Text1->text(), QStringLiteral("C:\\tmp"));
        QCOMPARE(windowCount(), 1);
    }

    // The counter counts line breaks, not lines begun: "abc" gives 0, "abc\n" gives 1 and
    // "a\nb\nc\n" gives 3. Saving depends on the text not being empty, so "abc" can be saved
    // although its count is 0.
    void lineCounterAndSaveResultsFollowTheResultsBox_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<bool>("saveEnabled");
        QTest::newRow("empty") << QString() << "Number of Lines: 0" << false;
        QTest::newRow("one line without a break") << "abc"
                                                  << "Number of Lines: 0" << true;
        QTest::newRow("one line with a break") << "abc\n"
                                               << "Number of Lines: 1" << true;
        QTest::newRow("three lines") << "a\nb\nc\n"
                                     << "Number of Lines: 3" << true;
        QTest::newRow("long line does not wrap")
            << QString(5000, 'x') << "Number of Lines: 0" << true;
    }
    void lineCounterAndSaveResultsFollowTheResultsBox() {
        QFETCH(QString, text);
        QFETCH(QString, counter);
        QFETCH(bool, saveEnabled);
        frmMain* window = openFrame();
        window->RichTextBox1->assign(text);
        // Read straight after the assignment, so the change rule has to run within assign() and
        // not on a later event.
        QCOMPARE(window->Label1->text(), counter);
        QCOMPARE(window->mnuFileSaveInfo->isEnabled(), saveEnabled);
    }

    void typingIntoTheResultsBoxRunsTheChangeRule() {
        frmMain* window = openFrame();
        window->RichTextBox1->assign(QStringLiteral("report\n"));
        QVERIFY(window->mnuFileSaveInfo->isEnabled());
        // With everything selected, a single Delete empties the box.
        window->RichTextBox1->selectAll();
        QTest::keyClick(window->RichTextBox1, Qt::Key_Delete);
        QVERIFY(!window->mnuFileSaveInfo->isEnabled());
        QCOMPARE(window->Label1->text(), QStringLiteral("Number of Lines: 0"));
        QTest::keyClicks(window->RichTextBox1, QStringLiteral("x"));
        QVERIFY(window->mnuFileSaveInfo->isEnabled());
        QTest::keyClick(window->RichTextBox1, Qt::Key_Return);
        QCOMPARE(window->Label1->text(), QStringLiteral("Number of Lines: 1"));
        // Undo takes back the line break, and the counter must follow it just as it follows
        // typing.
        window->RichTextBox1->undo();
        QCOMPARE(window->Label1->text(), QStringLiteral("Number of Lines: 0"));
        // Paste and cut, as the context menu and the keys do them.
        QGuiApplication::clipboard()->setText(QStringLiteral("a\nb\n"));
        // The pasted text brings two breaks to a box that has none, so the count is 2 whatever the
        // undo left of the "x".
        window->RichTextBox1->paste();
        QCOMPARE(window->Label1->text(), QStringLiteral("Number of Lines: 2"));
        window->RichTextBox1->selectAll();
        window->RichTextBox1->cut();
        QCOMPARE(window->Label1->text(), QStringLiteral("Number of Lines: 0"));
        QVERIFY(!window->mnuFileSaveInfo->isEnabled());
    }

    void lineCounterToggles() {
        frmMain* window = openFrame();
        window->RichTextBox1->assign(QStringLiteral("a\nb\n"));
        window->mnuViewLineCounter->trigger();
        QVERIFY(window->Label1->isHidden());
        QVERIFY(!window->mnuViewLineCounter->isChecked());
        window->RichTextBox1->assign(QStringLiteral("a\n"));  // hidden, it still counts
        window->mnuViewLineCounter->trigger();
        QVERIFY(!window->Label1->isHidden());
        QVERIFY(window->mnuViewLineCounter->isChecked());
        // One break, from the text assigned while the label was hidden; a counter that paused
        // would still show 2.
        QCOMPARE(window->Label1->text(), QStringLiteral("Number of Lines: 1"));
    }

    // The question shows at most twelve lines of 80 characters, then a line with an ellipsis,
    // while the path box gets the full text. So 40,000 letters show as 12 x 80 = 960 of them and
    // the ellipsis.
    void loadFromClipboard_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("pathBox");
        QTest::addColumn<QString>("shown");  // what the question shows of the clipboard
        QTest::newRow("yes takes the text unchanged") << " C:\\tmp\n"
                                                      << true << " C:\\tmp\n"
                                                      << " C:\\tmp\n";
        // The box keeps "C:\", the default the window opened on.
        QTest::newRow("no leaves the box") << "C:\\tmp" << false << "C:\\"
                                           << "C:\\tmp";
        QTest::newRow("empty clipboard, yes empties the box") << "" << true << ""
                                                              << "";
        QTest::newRow("twelve lines are shown whole")
            << QStringLiteral("a\n").repeated(12) << true << QStringLiteral("a\n").repeated(12)
            << QStringLiteral("a\n").repeated(12);
        // A long line goes on over the next lines of the question; a long text ends in "...".
        QTest::newRow("a long text is kept whole")
            << QString(40000, 'x') << true << QString(40000, 'x')
            << (QStringList(12, QString(80, 'x')) << QStringLiteral("\u2026")).join(u'\n');
        // Each line has 31 fixed characters, a number padded to six and a break, 38 in all, so
        // 200,000 lines make 7.6 million characters.
        QString lines;
        for (int line = 0; line < 200000; ++line)
            lines += QStringLiteral("C:\\data\\projects\\folder number %1\n").arg(line, 6);
        // The twelve lines shown plus the ellipsis make thirteen entries, joined without a break
        // at the end.
        QStringList first = lines.split(u'\n').mid(0, 12);
        first << QStringLiteral("\u2026");
        QTest::newRow("200,000 lines, 8 MB") << lines << true << lines << first.join(u'\n');
        // A host path on the clipboard is set in its Windows spelling.
        QTest::newRow("a host path") << "/usr/share/doc/" << true << "C:\\usr\\share\\doc"
                                     << "/usr/share/doc/";
        // So is a file manager's copied location.
        QTest::newRow("a file address") << "file:///usr/share/doc/" << true << "C:\\usr\\share\\doc"
                                        << "file:///usr/share/doc/";
    }
    void loadFromClipboard() {
        QFETCH(QString, clipboard);
        QFETCH(bool, yes);
        QFETCH(QString, pathBox);
        QFETCH(QString, shown);
        frmMain* window = openFrame();
        QGuiApplication::clipboard()->setText(clipboard);
        // Queued before the trigger, because the question is answered while the menu action runs.
        m_boxes.answers << (yes ? MessageBoxes::Answer::Yes : MessageBoxes::Answer::No);
        window->mnuGotoLoad->trigger();
        QVERIFY(!m_boxes.boxes.isEmpty());
        // Refers into the recorder's list, so no further box may be recorded while it is in use.
        // Only the first box is examined.
        const MessageBoxes::Box& question = m_boxes.boxes.first();
        QCOMPARE(question.text,
                 QStringLiteral("Do you want to set the folder to browse as:\n") + shown);
        QCOMPARE(question.title, QStringLiteral("Load from Clipboard"));
        QCOMPARE(question.buttons, MessageBoxes::Buttons::YesNo);
        QCOMPARE(question.icon, MessageBoxes::Icon::None);
        QVERIFY(window->Text1->text() == pathBox);  // QCOMPARE would print megabytes
    }

    // A host path typed into the path box is shown in its Windows spelling once typing is done;
    // the scan then runs on that folder. An emptied box searched stays empty and says so.
    void aTypedHostPathIsShownInItsWindowsSpelling() {
        FixtureTree tree;
        tree.file("sub/a.txt");
        frmMain* window = openFrame();
        // The box must really hold the keyboard focus, since it is losing the focus that rewrites
        // the path.
        window->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window->window()));
        window->Text1->setFocus();
        QTRY_VERIFY(window->Text1->hasFocus());
        window->Text1->clear();
        QTest::keyClicks(window->Text1, tree.hostPath("sub"));
        QVERIFY(settled());
        QCOMPARE(pathBoxColour(window), white);
        // While the focus stays, the host spelling is left alone although the check has already
        // accepted it; a rewrite here would disturb the typing.
        QCOMPARE(window->Text1->text(), tree.hostPath("sub"));
        // Tab moves the focus on, which counts as the end of typing.
        QTest::keyClick(window->Text1, Qt::Key_Tab);
        QTRY_VERIFY(!window->Text1->hasFocus());
        QVERIFY(settled());
        QCOMPARE(window->Text1->text(), tree.windowsPath("sub"));
        QCOMPARE(pathBoxColour(window), white);

        window->Text1->clear();
        QVERIFY(settled());
        QCOMPARE(pathBoxColour(window), red);
        // Search can be triggered while the box is red, so it has to refuse the empty text itself.
        window->mnuSearch->trigger();
        QVERIFY(settled());
        QVERIFY(!window->isScanning());
        // A single message: clearing the box turned it red silently, and only the search spoke.
        QCOMPARE(m_boxes.texts(),
                 QStringList{QStringLiteral(
                     "The folder / drive entered is not valid or could not be found.")});
        QCOMPARE(window->Text1->text(), QString());
    }
};

// Supplies main() with the application object that widgets and the clipboard need, then runs each
// private slot as a test, once per row where it has a _data partner.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
