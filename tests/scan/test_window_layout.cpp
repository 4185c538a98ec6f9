// The folder-scan window at, above and below its design size: at its design size every control
// stands where it was drawn; larger, the tree and the results box share the extra room as they
// share the designed width, the path row widens and the scan button follows the bottom edge;
// smaller, the window scrolls so that every control can still be reached. The credits window,
// fixed in size, scrolls the same way on a screen too small for it.
#include "common/Twips.h"
#include "common/widgets/FormPage.h"
#include "help/frmEgg.h"
#include "support/MainWindowFixture.h"
#include "support/WindowTest.h"

#include "scan/ReportView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeView>

namespace {

constexpr QSize designSize(447, 412);  // 6705 x 6180 twips

// The designed places, in pixels, and the shares of the extra width that each edge follows.
struct Designed {
    QRect path = Twips::rect(120, 240, 5535, 375);
    QRect browse = Twips::rect(5760, 240, 855, 375);
    QRect tree = Twips::rect(120, 840, 2415, 5295);
    QRect results = Twips::rect(2640, 840, 3975, 4695);
    QRect scan = Twips::rect(2640, 5640, 3975, 495);
    QPoint lineCounter = Twips::point(2640, 600);
};

QRect grown(const QRect& rect, int left, int top, int right, int bottom) {
    return rect.adjusted(left, top, right, bottom);
}

}  // namespace

class WindowLayoutTest : public WindowTest {
    Q_OBJECT

private slots:
    void init() {
        WindowTest::init();
        m_sandbox.setRaw("ShowFileBox", "False");
    }

    void controlsFollowTheWindowsSize_data() {
        QTest::addColumn<QSize>("extra");
        QTest::newRow("the design size") << QSize(0, 0);
        QTest::newRow("wider and taller") << QSize(600, 300);
        QTest::newRow("only wider") << QSize(1, 0);
        QTest::newRow("only taller") << QSize(0, 250);
    }
    void controlsFollowTheWindowsSize() {
        QFETCH(QSize, extra);
        frmMain window;
        window.Form_Load();
        window.resize(designSize + extra);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const Designed at;
        // The tree takes 2415 / 6390 of the extra width, the results box the rest.
        const int treeExtra = qRound(extra.width() * (2415.0 / 6390));
        const int dx = extra.width();
        const int dy = extra.height();
        QTRY_COMPARE(window.Text1->geometry(), grown(at.path, 0, 0, dx, 0));
        QCOMPARE(window.Command2->geometry(), grown(at.browse, dx, 0, dx, 0));
        QCOMPARE(window.TreeView1->geometry(), grown(at.tree, 0, 0, treeExtra, dy));
        QCOMPARE(window.RichTextBox1->geometry(), grown(at.results, treeExtra, 0, dx, dy));
        QCOMPARE(window.Command1->geometry(), grown(at.scan, treeExtra, dy, dx, dy));
        QCOMPARE(window.Label1->pos(), at.lineCounter + QPoint(treeExtra, 0));
        QCOMPARE(window.Line1->width(), Twips::toPixels(6600 - 120) + dx);
        QCOMPARE(window.Line2->width(), Twips::toPixels(6600 - 120) + dx);
        // The controls stand on the window itself, not on a page that scrolls.
        const auto* scroller = window.findChild<QScrollArea*>();
        QVERIFY(scroller != nullptr);
        QVERIFY(!scroller->horizontalScrollBar()->isVisible());
        QVERIFY(!scroller->verticalScrollBar()->isVisible());
        QCOMPARE(window.Command1->mapTo(&window, QPoint()), window.Command1->pos());
    }

    void theLineCounterStaysOverTheResultsBoxAsItsCaptionGrows() {
        frmMain window;
        window.Form_Load();
        window.resize(designSize + QSize(400, 0));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.RichTextBox1->assign(QByteArray("a\nb\nc\n"));
        QTRY_COMPARE(window.Label1->text(), QStringLiteral("Number of Lines: 3"));
        QTRY_COMPARE(window.Label1->width(), window.Label1->sizeHint().width());
        QCOMPARE(window.Label1->x(), window.RichTextBox1->x());
    }

    void aWindowSmallerThanItsDesignScrolls_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("narrower and lower") << QSize(250, 200);
        QTest::newRow("only lower") << QSize(600, 150);
    }
    void aWindowSmallerThanItsDesignScrolls() {
        QFETCH(QSize, size);
        frmMain window;
        window.Form_Load();
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* scroller = window.findChild<QScrollArea*>();
        QVERIFY(scroller != nullptr);
        QTRY_VERIFY(scroller->verticalScrollBar()->isVisible());
        QCOMPARE(scroller->horizontalScrollBar()->isVisible(), size.width() < designSize.width());
        // The controls keep their designed places and sizes on the page that scrolls.
        // Wider than the design, the page still takes the width left beside the scroll bar.
        const Designed at;
        const int pageExtra = qMax(0, scroller->viewport()->width() - designSize.width());
        const int treeExtra = qRound(pageExtra * (2415.0 / 6390));
        QCOMPARE(window.TreeView1->geometry(), grown(at.tree, 0, 0, treeExtra, 0));
        QCOMPARE(window.Command1->geometry(), grown(at.scan, treeExtra, 0, pageExtra, 0));
        // Every control can be scrolled into view, the scan button at the bottom right too.
        for (QWidget* control :
             QList<QWidget*>{window.Command1, window.Command2, window.Text1, window.TreeView1}) {
            scroller->ensureWidgetVisible(control, 0, 0);
            // All of it in view, or as much as the view holds (the tree is taller than it).
            const QRect placed(control->mapTo(scroller->viewport(), QPoint()), control->size());
            const QRect shown = placed & scroller->viewport()->rect();
            QVERIFY2(shown.size() == placed.size().boundedTo(scroller->viewport()->size()),
                     control->metaObject()->className());
        }
    }

    void theCreditsScrollWhenTheScreenIsTooSmall() {
        frmEgg* egg = frmEgg::load(nullptr);
        const QSize design = Twips::size(6765, 6015);
        QCOMPARE(egg->size(), design);  // the offscreen screen has room for it
        QCOMPARE(egg->minimumSize(), egg->maximumSize());
        auto* scroller = egg->findChild<QScrollArea*>();
        QVERIFY(scroller != nullptr);
        egg->show();
        QVERIFY(QTest::qWaitForWindowExposed(egg));
        QVERIFY(!scroller->verticalScrollBar()->isVisible());

        egg->setFixedSize(300, 250);  // what fixSizeToScreen gives on a small screen
        QTRY_VERIFY(scroller->verticalScrollBar()->isVisible());
        QVERIFY(scroller->horizontalScrollBar()->isVisible());
        scroller->ensureWidgetVisible(egg->VScroll1, 0, 0);
        QVERIFY(egg->VScroll1->mapTo(scroller->viewport(), QPoint()).x() <
                scroller->viewport()->width());
        scroller->ensureWidgetVisible(egg->HScroll1, 0, 0);
        QVERIFY(egg->HScroll1->mapTo(scroller->viewport(), QPoint()).y() +
                    egg->HScroll1->height() <=
                scroller->viewport()->height());
        QCOMPARE(egg->HScroll1->geometry(), QRect(0, 384, 449, 17));  // the page is not squeezed
        egg->close();
    }

    void fixedSizeWithin_data() {
        QTest::addColumn<QSize>("design");
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("fixed");
        QTest::newRow("fits") << QSize(451, 401) << QSize(1280, 1000) << QSize(2, 30)
                              << QSize(451, 401);
        QTest::newRow("exactly fits")
            << QSize(451, 401) << QSize(453, 431) << QSize(2, 30) << QSize(451, 401);
        // Scale 2 on a 1280 x 800 screen under a panel: 640 x 380 logical pixels.
        QTest::newRow("too low at scale 2")
            << QSize(451, 401) << QSize(640, 380) << QSize(2, 30) << QSize(451, 350);
        QTest::newRow("too narrow and low")
            << QSize(451, 401) << QSize(300, 200) << QSize(2, 30) << QSize(298, 170);
    }
    void fixedSizeWithin() {
        QFETCH(QSize, design);
        QFETCH(QSize, available);
        QFETCH(QSize, frame);
        QFETCH(QSize, fixed);
        QCOMPARE(FormPage::fixedSizeWithin(design, available, frame), fixed);
    }

    // The frame's first place: inside the free area, centred where there is room.
    void centredWithin_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<QPoint>("place");
        QTest::newRow("room all round") << QRect(0, 0, 1920, 1080) << QSize(471, 531)
                                        << QPoint(724, 274);
        // Scale 2 on 1920 x 1080: the fitted frame fills the height, below a 27 px panel.
        QTest::newRow("full height under a panel")
            << QRect(0, 27, 960, 513) << QSize(471, 513) << QPoint(244, 27);
        QTest::newRow("larger than the area") << QRect(10, 20, 300, 200) << QSize(400, 300)
                                              << QPoint(10, 20);
    }
    void centredWithin() {
        QFETCH(QRect, available);
        QFETCH(QSize, outer);
        QFETCH(QPoint, place);
        QCOMPARE(FormPage::centredWithin(available, outer), place);
    }
};

QTEST_MAIN(WindowLayoutTest)
#include "test_window_layout.moc"
