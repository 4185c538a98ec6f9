// Moving between folder-scan windows from the keyboard: Ctrl+F6 and Ctrl+Shift+F6 beside the
// window area's own Ctrl+Tab, wherever the focus is in the frame.
#include "app/ScanWindows.h"
#include "app/frmMDI.h"
#include "scan/ReportView.h"
#include "scan/frmMain.h"
#include "support/WindowTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTreeView>
#include <QtTest>

class ChildWindowKeysTest : public WindowTest {
    Q_OBJECT

private slots:
    void keysMoveBetweenFolderScanWindows_data() {
        QTest::addColumn<int>("from");  // index in the order the windows were opened
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<int>("to");
        const QKeyCombination next(Qt::ControlModifier, Qt::Key_F6);
        const QKeyCombination previous(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F6);
        QTest::newRow("next") << 0 << "path box" << next << 1;
        QTest::newRow("next from the last goes round") << 2 << "path box" << next << 0;
        QTest::newRow("previous") << 2 << "path box" << previous << 1;
        QTest::newRow("previous from the first goes round") << 0 << "path box" << previous << 2;
        QTest::newRow("next from the results box") << 1 << "results box" << next << 2;
        QTest::newRow("previous from the folder tree") << 1 << "tree" << previous << 0;
    }
    void keysMoveBetweenFolderScanWindows() {
        QFETCH(int, from);
        QFETCH(QString, focus);
        QFETCH(QKeyCombination, key);
        QFETCH(int, to);
        const QList<frmMain*> windows = openThreeWindows();
        frmMDI* frame = frmMDI::instance();
        frame->mdiArea()->setActiveSubWindow(windows.at(from)->subWindow());
        const QMap<QString, QWidget*> widgets{{"path box", windows.at(from)->Text1},
                                              {"results box", windows.at(from)->RichTextBox1},
                                              {"tree", windows.at(from)->TreeView1}};
        QWidget* focused = widgets.value(focus);
        focused->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), focused);

        QTest::keyClick(focused, key.key(), key.keyboardModifiers());
        QTRY_COMPARE(frame->mdiArea()->activeSubWindow(), windows.at(to)->subWindow());
        // The frame shows the menus of the window it moved to, which stays maximised.
        QCOMPARE(frame->menuBar()->actions(), windows.at(to)->menuBarActions());
        QVERIFY(windows.at(to)->subWindow()->isMaximized());
        // The keys move between windows only; the path box is not typed into.
        QCOMPARE(windows.at(from)->Text1->text(), QStringLiteral("C:\\"));
    }

    void ctrlTabStillWorks_data() {
        QTest::addColumn<bool>("inResultsBox");
        QTest::newRow("from the path box") << false;
        QTest::newRow("from the results box") << true;
    }
    void ctrlTabStillWorks() {
        QFETCH(bool, inResultsBox);
        const QList<frmMain*> windows = openThreeWindows();
        frmMDI* frame = frmMDI::instance();
        frame->mdiArea()->setActiveSubWindow(windows.at(0)->subWindow());
        QWidget* focused = inResultsBox ? static_cast<QWidget*>(windows.at(0)->RichTextBox1)
                                        : windows.at(0)->Text1;
        focused->setFocus();
        QTest::keyPress(focused, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyRelease(focused, Qt::Key_Control);
        QTRY_VERIFY(frame->mdiArea()->activeSubWindow() != windows.at(0)->subWindow());
        QVERIFY(windows.at(0)->RichTextBox1->isEmpty());  // no tab typed on the way
    }

    // With no folder-scan window open the frame's own New and Exit answer Ctrl+N and Ctrl+Q.
    void theEmptyFramesNewAndExitHaveTheirKeys() {
        m_sandbox.setRaw("ShowFileBox", "False");  // a window of its own, which takes the focus
        frmMain* primary = openFrame();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(frame());
        primary->subWindow()->close();
        QTRY_COMPARE(windowCount(), 0);
        frmMDI* frame = frmMDI::instance();
        QTRY_COMPARE(frame->menuBar()->actions(), (QList<QAction*>{frame->mnuNew, frame->mnuExit}));
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QTest::keyClick(frame->mdiArea(), Qt::Key_N, Qt::ControlModifier);
        QTRY_COMPARE(windowCount(), 1);
        QCOMPARE(m_ends.count(), 0);
        frame->mdiArea()->activeSubWindow()->close();
        QTRY_COMPARE(frame->menuBar()->actions(), (QList<QAction*>{frame->mnuNew, frame->mnuExit}));
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QTest::keyClick(frame->mdiArea(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(m_ends.count(), 1);
    }

private:
    ProgramEndRecorder m_ends;

    // The frame with its primary window and two more opened by New, the last one active.
    QList<frmMain*> openThreeWindows() {
        frmMain* primary = openFrame();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(frame());
        ScanWindows& windowsOfFrame = frame()->scanWindows();
        return {primary, windowsOfFrame.openSecondary(), windowsOfFrame.openSecondary()};
    }
};

QTEST_MAIN(ChildWindowKeysTest)
#include "test_child_window_keys.moc"
