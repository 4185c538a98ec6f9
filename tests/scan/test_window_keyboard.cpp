// The folder-scan window by keyboard: Tab and Shift+Tab leave the results box, and moving the
// tree's current item with the keys fills the file info box as a click does, at most once an
// interval while a key is held down.
#include "app/ScanWindows.h"
#include "info/frmFile.h"
#include "scan/KeyboardNodeChoice.h"
#include "scan/ReportView.h"
#include "scan/core/FolderScan.h"
#include "support/FixtureTree.h"
#include "support/MainWindowFixture.h"
#include "support/SaveAnswer.h"
#include "support/WindowTest.h"

#include <QApplication>
#include "scan/ReportView.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTreeView>

namespace {

// The file info box's caption: the name and the size of the node it was last handed.
QString fileBoxCaption() {
    return frmFile::box()->Label1->text();
}

}  // namespace

class WindowKeyboardTest : public WindowTest {
    Q_OBJECT

private slots:
    void tabLeavesTheResultsBox_data() {
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<QString>("text");
        QTest::newRow("Tab, empty box") << false << QString();
        QTest::newRow("Tab, after a report") << false << QStringLiteral("line one\nline two\n");
        QTest::newRow("Shift+Tab on an indented line") << true << QStringLiteral("\tindented\n");
    }
    void tabLeavesTheResultsBox() {
        QFETCH(bool, backwards);
        QFETCH(QString, text);
        frmMain* window = openFrame();
        window->RichTextBox1->assign(text);
        window->RichTextBox1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), window->RichTextBox1);
        QTest::keyClick(window->RichTextBox1, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        // The tab order runs tree, results box, scan button.
        QTRY_COMPARE(QApplication::focusWidget(),
                     backwards ? static_cast<QWidget*>(window->TreeView1) : window->Command1);
        QCOMPARE(window->RichTextBox1->bytes(),
                 text.toUtf8());  // nothing typed, nothing unindented
    }

    void keysOnTheTreeFillTheFileBox_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("caption");
        // The scanned folder holds "sub" (with "inner.txt"), then "a.txt" and "b.txt".
        QTest::newRow("Down to the first folder") << QList<int>{Qt::Key_Down} << "sub";
        QTest::newRow("End, the last file") << QList<int>{Qt::Key_End} << "b.txt\n2 kb";
        QTest::newRow("End then Up") << QList<int>{Qt::Key_End, Qt::Key_Up} << "a.txt\n1.5 kb";
        QTest::newRow("Home, the scanned folder itself")
            << QList<int>{Qt::Key_End, Qt::Key_Home} << "";  // the root's text, a folder
        QTest::newRow("Page Down") << QList<int>{Qt::Key_PageDown} << "b.txt\n2 kb";
    }
    void keysOnTheTreeFillTheFileBox() {
        QFETCH(QList<int>, keys);
        QFETCH(QString, caption);
        FixtureTree tree;
        tree.folder("sub").file("sub/inner.txt", 10).file("a.txt", 1500).file("b.txt", 2000);
        frmMain* window = openFrame();
        QVERIFY(typeAndScan(window, tree.windowsPath()));
        QCOMPARE(fileBoxCaption(), QStringLiteral("(none)"));  // a scan alone fills nothing
        window->TreeView1->setFocus();
        window->TreeView1->setCurrentIndex(window->TreeView1->model()->index(0, 0));
        QCOMPARE(fileBoxCaption(), QStringLiteral("(none)"));  // nor does a change by code

        QElapsedTimer pause;
        for (const int key : keys) {
            QTest::keyClick(window->TreeView1, Qt::Key(key));
            // Keys apart as a person presses them, so each one fills the box.
            pause.start();
            QTRY_VERIFY(pause.elapsed() > KeyboardNodeChoice::intervalMs);
        }
        if (caption.isEmpty()) {
            // The root's long path, cut to fit the box, whole in its tool tip.
            QTRY_COMPARE(frmFile::box()->Label1->toolTip(),
                         window->TreeView1->model()->index(0, 0).data().toString());
            QVERIFY(!fileBoxCaption().contains(u'\n'));
        } else {
            QTRY_COMPARE(fileBoxCaption(), caption);
        }
        // The box is filled through the same step as a click: its open target is the node's.
        QCOMPARE(frmFile::box()->Label2->text(),
                 window->nodeFullPath(window->TreeView1->currentIndex()));
    }

    void aHeldKeyTellsAtMostOnceAnIntervalAndEndsOnItsLastRow() {
        QStandardItemModel model;
        for (int row = 0; row < 2000; ++row)
            model.appendRow(new QStandardItem(QString::number(row)));
        QTreeView view;
        view.setModel(&model);
        view.setUniformRowHeights(true);
        auto* choice = new KeyboardNodeChoice(&view);
        QSignalSpy told(choice, &KeyboardNodeChoice::chosen);
        view.show();
        view.setFocus();
        view.setCurrentIndex(model.index(0, 0));
        QCOMPARE(told.count(), 0);

        QElapsedTimer held;
        held.start();
        constexpr int presses = 500;
        for (int press = 0; press < presses; ++press)
            QTest::keyPress(&view, Qt::Key_Down, Qt::NoModifier);  // auto-repeat: no releases
        const qint64 heldMs = held.elapsed();
        QTest::keyRelease(&view, Qt::Key_Down);
        // The first row at once, then at most one a started interval while the key was down.
        QVERIFY2(told.count() <= 2 + heldMs / KeyboardNodeChoice::intervalMs,
                 qPrintable(QStringLiteral("%1 fills in %2 ms").arg(told.count()).arg(heldMs)));
        QCOMPARE(told.first().at(0).toModelIndex(), model.index(1, 0));
        // The row the key stopped on is told last, once the interval is over.
        QTRY_COMPARE(told.last().at(0).toModelIndex(), model.index(presses, 0));
        const int count = told.count();
        QTest::qWait(3 * KeyboardNodeChoice::intervalMs);
        QCOMPARE(told.count(), count);
    }

    void theMouseIsNotTheKeyboards() {
        QStandardItemModel model;
        for (int row = 0; row < 5; ++row)
            model.appendRow(new QStandardItem(QString::number(row)));
        QTreeView view;
        view.setModel(&model);
        auto* choice = new KeyboardNodeChoice(&view);
        QSignalSpy told(choice, &KeyboardNodeChoice::chosen);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                          view.visualRect(model.index(3, 0)).center());
        QCOMPARE(view.currentIndex(), model.index(3, 0));
        QTest::qWait(2 * KeyboardNodeChoice::intervalMs);
        QCOMPARE(told.count(), 0);  // a click fills the box through the tree's own click

        // A new model brings a new selection model: the keys are still seen.
        QStandardItemModel other;
        other.appendRow(new QStandardItem(QStringLiteral("x")));
        other.appendRow(new QStandardItem(QStringLiteral("y")));
        view.setModel(&other);
        view.setCurrentIndex(other.index(0, 0));
        QTest::keyClick(&view, Qt::Key_Down);
        QTRY_COMPARE(told.count(), 1);
        QCOMPARE(told.at(0).at(0).toModelIndex(), other.index(1, 0));
    }

    // The menu items' keys, shown in their menus, reach the item from anywhere in the window,
    // also with three windows open (only the active one's menus are in the frame's bar).
    void menuKeysTriggerTheirItems_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("New") << "mnuFileNew" << QKeySequence(Qt::CTRL | Qt::Key_N);
        QTest::newRow("Save Results") << "mnuFileSaveInfo" << QKeySequence(Qt::CTRL | Qt::Key_S);
        QTest::newRow("Close Window") << "mnuFileClose" << QKeySequence(Qt::CTRL | Qt::Key_W);
        QTest::newRow("Exit") << "mnuFileExit" << QKeySequence(Qt::CTRL | Qt::Key_Q);
        QTest::newRow("Load from Clipboard")
            << "mnuGotoLoad" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
        QTest::newRow("Search") << "mnuSearch" << QKeySequence(Qt::Key_F5);
        QTest::newRow("Help") << "mnuAboutHelp" << QKeySequence(Qt::Key_F1);
    }
    void menuKeysTriggerTheirItems() {
        QFETCH(QString, item);
        QFETCH(QKeySequence, keys);
        frmMain* first = openFrame();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(frame());
        frame()->scanWindows().openSecondary();
        frmMain* window = frame()->scanWindows().openSecondary();
        QAction* action = menuItem(window, item);
        QCOMPARE(action->shortcut(), keys);
        action->setEnabled(true);
        // What the item does is the menus' tests' business: here only that the key reaches it.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QSignalSpy triggered(action, &QAction::triggered);
        QSignalSpy firstTriggered(menuItem(first, item), &QAction::triggered);
        window->Text1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), window->Text1);
        QTest::keyClick(window->Text1, keys[0].key(), keys[0].keyboardModifiers());
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(firstTriggered.count(), 0);
    }

    // Ctrl+S saves as the menu item does, and only while the item is enabled; F5 scans.
    void ctrlSSavesOnlyWhenSavingIsPossibleAndF5Scans() {
        FixtureTree tree;
        tree.file("a.txt");
        frmMain* window = openFrame();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(frame());
        int asked = 0;
        const SaveAnswer answer(window->CommonDialog1, [&asked](SaveDialog& dialog) {
            ++asked;
            dialog.FilterIndex = 0;
        });
        window->Text1->setText(tree.windowsPath());
        window->Text1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), window->Text1);
        QTest::keyClick(window->Text1, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(asked, 0);  // nothing to save yet
        QTest::keyClick(window->Text1, Qt::Key_F5);
        QTRY_VERIFY(window->mnuFileSaveInfo->isEnabled());
        QCOMPARE(window->folderScan().counters().fileCount, 1);
        QTest::keyClick(window->Text1, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(asked, 1);
    }

private:
    static QAction* menuItem(frmMain* window, const QString& name) {
        const QHash<QString, QAction*> items{
            {"mnuFileNew", window->mnuFileNew},     {"mnuFileSaveInfo", window->mnuFileSaveInfo},
            {"mnuFileClose", window->mnuFileClose}, {"mnuFileExit", window->mnuFileExit},
            {"mnuGotoLoad", window->mnuGotoLoad},   {"mnuSearch", window->mnuSearch},
            {"mnuAboutHelp", window->mnuAboutHelp},
        };
        return items.value(name);
    }
};

QTEST_MAIN(WindowKeyboardTest)
#include "test_window_keyboard.moc"
