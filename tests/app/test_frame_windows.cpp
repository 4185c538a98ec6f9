// The frame's folder-scan windows restored from maximised and maximised again, and the frame's
// title: while a maximised window's caption is empty, and while the caption changes fast.
#include "app/ScanWindows.h"
#include "common/ProgramInfo.h"
#include "common/Twips.h"
#include "support/FixtureTree.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyle>

namespace {

int titleBarHeight(const QMdiSubWindow* window) {
    return window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
}

// Every control of a folder-scan window lies inside the window's content.
void verifyControlsInside(const frmMain* window) {
    const QRect content = window->rect();
    for (const QWidget* control :
         window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!control->isVisibleTo(window))
            continue;
        QVERIFY2(content.contains(control->geometry()),
                 qPrintable(control->metaObject()->className()));
    }
}

}  // namespace

class FrameWindowsTest : public WindowTest {
    Q_OBJECT

private slots:
    void init() {
        WindowTest::init();
        m_sandbox.setRaw("ShowFileBox", "False");
    }

    void restoredWindowsTakeTheDesignedPlaceCascaded() {
        QList<frmMain*> windows{openFrame(), scanWindows().openSecondary(),
                                scanWindows().openSecondary()};
        // Qt keeps only the active window maximised; the restore button restores it, and the
        // others stand restored behind it.
        QVERIFY(windows.last()->subWindow()->isMaximized());
        windows.last()->subWindow()->showNormal();
        const int step = titleBarHeight(windows.first()->subWindow());
        QVERIFY(step > 0);
        for (int i = 0; i < windows.size(); ++i) {
            QMdiSubWindow* sub = windows[i]->subWindow();
            QVERIFY(!sub->isMaximized());
            // Its designed place, one title bar further for each window before it.
            QCOMPARE(sub->pos(), Twips::point(165, 450) + QPoint(i * step, i * step));
            // The designed size is the window's content; the controls lie inside it.
            QCOMPARE(windows[i]->size(), Twips::size(6705, 6180));
            QVERIFY(sub->geometry().contains(windows[i]->geometry().translated(sub->pos())));
            verifyControlsInside(windows[i]);
        }
        // None hides another completely.
        for (frmMain* a : windows) {
            for (frmMain* b : windows) {
                if (a != b)
                    QVERIFY(!a->subWindow()->geometry().contains(b->subWindow()->geometry()));
            }
        }

        // Maximising again brings the window's menus back into the frame's menu bar.
        QMdiSubWindow* middle = windows[1]->subWindow();
        frame()->mdiArea()->setActiveSubWindow(middle);
        middle->showMaximized();
        QVERIFY(middle->isMaximized());
        QCOMPARE(middle->widget()->size(), frame()->mdiArea()->viewport()->size());
        QCOMPARE(frame()->menuBar()->actions(), windows[1]->menuBarActions());
        QCOMPARE(frame()->menuBar()->cornerWidget(Qt::TopRightCorner) != nullptr, true);
        // Restored again, it returns to its own place.
        middle->showNormal();
        QCOMPARE(middle->pos(), Twips::point(165, 450) + QPoint(step, step));
    }

    void aNewWindowTakesThePlaceAClosedOneLeft() {
        frmMain* first = openFrame();
        frmMain* second = scanWindows().openSecondary();
        frmMain* third = scanWindows().openSecondary();
        QPointer<QMdiSubWindow> closing = second->subWindow();
        closing->close();
        QTRY_VERIFY(closing.isNull());
        frmMain* fourth = scanWindows().openSecondary();
        for (frmMain* window : {first, third, fourth})
            window->subWindow()->showNormal();
        const int step = titleBarHeight(first->subWindow());
        QCOMPARE(first->subWindow()->pos(), Twips::point(165, 450));
        QCOMPARE(fourth->subWindow()->pos(), Twips::point(165, 450) + QPoint(step, step));
        QCOMPARE(third->subWindow()->pos(), Twips::point(165, 450) + QPoint(2 * step, 2 * step));
    }

    void aCascadeThatWouldLeaveTheAreaStartsAgainFurtherRight() {
        QList<frmMain*> windows{openFrame()};
        const int step = titleBarHeight(windows.first()->subWindow());
        const QSize area = frame()->mdiArea()->viewport()->size();
        const QPoint origin = Twips::point(165, 450);
        const int perRound =
            qMin((area.width() - origin.x()) / step, (area.height() - origin.y()) / step);
        QVERIFY(perRound > 1);
        while (windows.size() <= perRound)
            windows << scanWindows().openSecondary();
        for (frmMain* window : windows)
            window->subWindow()->showNormal();
        // The window after a full round stands at the top again, half a title bar to the right.
        QCOMPARE(windows.last()->subWindow()->pos(), origin + QPoint(step / 2, 0));
        for (frmMain* window : windows) {
            const QRect titleBar(window->subWindow()->pos(), QSize(step, step));
            QVERIFY(QRect(QPoint(0, 0), area).contains(titleBar));
        }
    }

    void anEmptyCaptionLeavesTheFramesOwnTitle_data() {
        QTest::addColumn<QString>("relative");  // the scanned path below the fixture
        QTest::addColumn<bool>("aFile");
        QTest::newRow("a folder that does not exist") << "nonexistent" << false;
        QTest::newRow("a file given as a folder") << "f.txt" << true;
    }
    void anEmptyCaptionLeavesTheFramesOwnTitle() {
        QFETCH(QString, relative);
        QFETCH(bool, aFile);
        FixtureTree tree;
        tree.file("f.txt");
        frmMain* window = openFrame();
        window->Text1->setText(QStringLiteral("C:\\"));
        QVERIFY(settled());
        QCOMPARE(frame()->windowTitle(), QStringLiteral("Foldertrek - [C:\\]"));

        window->Text1->setText(tree.windowsPath(relative));
        QVERIFY(settled());
        window->mnuSearch->trigger();
        QVERIFY(settled());
        QCOMPARE(m_boxes.boxes.size(), 1);
        QCOMPARE(window->caption(), QString());
        QCOMPARE(frame()->windowTitle(), ProgramInfo::title());
        QCOMPARE(window->subWindow()->windowTitle(), QString());
        Q_UNUSED(aFile);

        // The next caption is shown again, after the frame's own title.
        window->Text1->setText(tree.windowsPath());
        QTRY_COMPARE(frame()->windowTitle(),
                     QStringLiteral("Foldertrek - [%1]").arg(tree.windowsPath()));
        QCOMPARE(window->subWindow()->windowTitle(), tree.windowsPath());
    }

    // A scan changes the caption thousands of times: the window's own caption follows each
    // change, the frame's title (what the desktop shows) a few dozen times a second, ending on
    // the last.
    void theFrameTitleFollowsAFastCaptionAtMost25TimesASecond() {
        frmMain* window = openFrame();
        QVERIFY(settled());  // the opening's path check sets a caption of its own
        QStringList captions;
        QStringList frameTitles;
        const QObject listening;  // the lists go with it
        connect(window, &QWidget::windowTitleChanged, &listening,
                [&](const QString& title) { captions << title; });
        connect(frame(), &QWidget::windowTitleChanged, &listening,
                [&](const QString& title) { frameTitles << title; });
        constexpr int changes = 2000;
        QElapsedTimer clock;
        clock.start();
        for (int i = 1; i <= changes; ++i) {
            window->setCaption(QStringLiteral("%1 Loaded...").arg(i));
            QCoreApplication::processEvents();  // as the scan lets the event loop turn
        }
        QCOMPARE(captions.size(), changes);
        QCOMPARE(captions.last(), QStringLiteral("2000 Loaded..."));
        QTRY_COMPARE(frame()->windowTitle(), QStringLiteral("Foldertrek - [2000 Loaded...]"));
        QCOMPARE(window->subWindow()->windowTitle(), QStringLiteral("2000 Loaded..."));
        // One change at the start, at most one for each 40 ms after it, and the last.
        const qint64 allowed = 2 + clock.elapsed() / 40;
        QVERIFY2(frameTitles.size() <= allowed,
                 qPrintable(QStringLiteral("%1 frame titles in %2 ms")
                                .arg(frameTitles.size())
                                .arg(clock.elapsed())));
        QVERIFY(frameTitles.size() < changes / 10);
    }

    // An empty caption after a fast run shows the frame's own title at once and keeps it.
    void anEmptyCaptionAfterFastChangesKeepsTheFramesOwnTitle() {
        frmMain* window = openFrame();
        QVERIFY(settled());  // the opening's path check sets a caption of its own
        window->setCaption(QStringLiteral("first"));
        window->setCaption(QStringLiteral("second"));
        window->setCaption(QString());
        QCOMPARE(frame()->windowTitle(), ProgramInfo::title());
        QTest::qWait(2 * 40);  // a held change would have passed by now
        QCOMPARE(frame()->windowTitle(), ProgramInfo::title());
        QCOMPARE(window->subWindow()->windowTitle(), QString());
    }

    void activatingAMaximisedWindowWithAnEmptyCaption() {
        FixtureTree tree;
        frmMain* failed = openFrame();
        failed->Text1->setText(tree.windowsPath("gone"));
        QVERIFY(settled());
        failed->mnuSearch->trigger();
        QVERIFY(settled());
        frmMain* other = scanWindows().openSecondary();
        other->Text1->setText(tree.windowsPath());
        QTRY_COMPARE(frame()->windowTitle(),
                     QStringLiteral("Foldertrek - [%1]").arg(tree.windowsPath()));
        frame()->mdiArea()->setActiveSubWindow(failed->subWindow());
        QVERIFY(failed->subWindow()->isMaximized());
        QTRY_COMPARE(frame()->windowTitle(), ProgramInfo::title());
        frame()->mdiArea()->setActiveSubWindow(other->subWindow());
        QTRY_COMPARE(frame()->windowTitle(),
                     QStringLiteral("Foldertrek - [%1]").arg(tree.windowsPath()));
    }
};

QTEST_MAIN(FrameWindowsTest)
#include "test_frame_windows.moc"
