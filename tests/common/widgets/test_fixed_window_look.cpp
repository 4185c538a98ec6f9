// The room a fixed window's title needs in Qt's own Wayland title bar, which draws minimise,
// maximise and close whatever the window's flags, and centres the title over the whole window;
// and the program's own title bar (title and close box) that takes that bar's place.
#include "common/widgets/CloseBox.h"
#include "common/widgets/CloseTitleBar.h"
#include "common/widgets/FixedWindowLook.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace {

// Counts the events of one type that reach a widget.
class EventCounter : public QObject {
public:
    EventCounter(QWidget* widget, QEvent::Type type, int* count)
        : m_type(type), m_count(count) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == m_type)
            ++*m_count;
        return false;
    }

private:
    QEvent::Type m_type;
    int* m_count;
};

}  // namespace

class FixedWindowLookTest : public QObject {
    Q_OBJECT

private slots:
    void titlesAgainstTheirWindowsDesignWidths_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("designWidth");
        QTest::addColumn<bool>("needsMore");
        QTest::newRow("the file info box") << "File" << 143 << true;
        QTest::newRow("the About box") << "About Foldertrek" << 421 << false;
        QTest::newRow("the drive dialog") << "Drive Information" << 391 << false;
        QTest::newRow("the credits") << "Egg" << 451 << false;
    }
    void titlesAgainstTheirWindowsDesignWidths() {
        QFETCH(QString, title);
        QFETCH(int, designWidth);
        QFETCH(bool, needsMore);
        const QFont font = QApplication::font();
        const int wanted = FixedWindowLook::titleFitWidth(title, font);
        QCOMPARE(wanted > designWidth, needsMore);
        // Centred over the whole window, the title has to clear the three buttons' 77 px on the
        // right of the centre: at least twice that and the title's width, less the 3 px borders.
        QFont drawn(font);
        drawn.setPixelSize(14);
        const qreal titleWidth = QFontMetricsF(drawn).horizontalAdvance(title);
        QVERIFY2(wanted >= 2 * 77 + titleWidth - 6, qPrintable(QString::number(wanted)));
        // ... and no more than the room of a title as wide again.
        QVERIFY2(wanted <= 2 * 77 + 2 * titleWidth, qPrintable(QString::number(wanted)));
    }

    void aLongerTitleNeedsMoreRoom() {
        const QFont font = QApplication::font();
        QVERIFY(FixedWindowLook::titleFitWidth(QStringLiteral("Laufwerksinformationen"), font) >
                FixedWindowLook::titleFitWidth(QStringLiteral("Drive Information"), font));
    }

    void windowsKeepTheirDesignWhereTheSystemDrawsTheTitleBar() {
        // Here (offscreen, as on X11) the title bar is not Qt's: the design size stays.
        QVERIFY(!FixedWindowLook::titleBarDrawnByQt());
        QWidget window;
        window.setWindowTitle(QStringLiteral("File"));
        window.setFixedSize(143, 85);
        QVERIFY(!FixedWindowLook::fitTitle(&window));
        QCOMPARE(window.size(), QSize(143, 85));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        // No X11 window type is given on a platform that is not X11.
        FixedWindowLook::declareToolWindow(&window);
        QVERIFY(!window.testAttribute(Qt::WA_X11NetWmWindowTypeToolBar));
    }

    // The program's own title bar, in place of one that offers minimise and maximise.
    void anOwnTitleBarAboveTheControls() {
        QPointer<QWidget> window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint);
        window->setWindowTitle(QStringLiteral("File"));
        window->setFixedSize(143, 85);
        auto* control = new QLabel(QStringLiteral("(none)"), window);
        control->setGeometry(0, 48, 143, 33);

        QVERIFY(FixedWindowLook::addOwnTitleBar(window));
        QVERIFY(!FixedWindowLook::addOwnTitleBar(window));  // once only
        auto* bar = window->findChild<CloseTitleBar*>();
        QVERIFY(bar != nullptr);
        const int height = bar->height();
        QVERIFY(height >= window->fontMetrics().height());
        // The window grows by the bar; its controls keep their places below it.
        QCOMPARE(window->size(), QSize(143, 85 + height));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QCOMPARE(bar->geometry(), QRect(0, 0, 143, height));
        QCOMPARE(control->geometry(), QRect(0, 48 + height, 143, 33));
        // Frameless, with no title bar hint left for the window system to honour.
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!(window->windowFlags() & Qt::WindowTitleHint));
        QCOMPARE(window->windowType(), Qt::Tool);

        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The close box: a button in the bar's close box square, named for a screen reader and
        // taking no focus, as a window manager's.
        auto* close = bar->findChild<CloseBox*>();
        QVERIFY(close != nullptr);
        QCOMPARE(close->geometry(), bar->closeBox());
        QCOMPARE(close->accessibleName(), QStringLiteral("Close"));
        QCOMPARE(close->focusPolicy(), Qt::NoFocus);
        // A press and release anywhere else on the bar does not close the window...
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(10, height / 2));
        QVERIFY(window->isVisible());
        // ... nor a press on the close box released elsewhere; a click on it does.
        QTest::mousePress(close, Qt::LeftButton, {}, close->rect().center());
        QTest::mouseRelease(close, Qt::LeftButton, {}, QPoint(-20, height / 2));
        QVERIFY(window->isVisible());
        QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
        QTRY_VERIFY(window.isNull());
    }

    // A window already on screen takes the bar without being hidden and shown anew: a
    // compositor would place it afresh and hand it the keyboard.
    void aShownWindowTakesTheBarInPlace() {
        QWidget window(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                    Qt::WindowCloseButtonHint);
        window.setWindowTitle(QStringLiteral("File"));
        window.setFixedSize(143, 85);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QWindow* native = window.windowHandle();
        int hides = 0;
        EventCounter counter(&window, QEvent::Hide, &hides);
        QVERIFY(FixedWindowLook::addOwnTitleBar(&window));
        QVERIFY(window.isVisible());
        QCOMPARE(hides, 0);
        QCOMPARE(window.windowHandle(), native);
        QVERIFY(native->flags() & Qt::FramelessWindowHint);
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(window.windowType(), Qt::Tool);
        const int height = window.findChild<CloseTitleBar*>()->height();
        QTRY_COMPARE(window.size(), QSize(143, 85 + height));
    }

    void aLaidOutWindowKeepsTheBarsRoomFree() {
        QWidget window;
        window.setFixedSize(200, 100);
        auto* fill = new QVBoxLayout(&window);
        fill->setContentsMargins(0, 0, 0, 0);
        auto* page = new QLabel(QStringLiteral("page"));
        fill->addWidget(page);
        QVERIFY(FixedWindowLook::addOwnTitleBar(&window));
        const int height = window.findChild<CloseTitleBar*>()->height();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), QSize(200, 100 + height));
        QCOMPARE(page->geometry(), QRect(0, height, 200, 100));
    }

    void noOwnTitleBarWhereTheSystemDrawsIt() {
        QWidget window;
        window.setFixedSize(143, 85);
        QVERIFY(!FixedWindowLook::qtTitleBarInUse());
        QVERIFY(!FixedWindowLook::drawOwnTitleBarInPlaceOfQts(&window));
        QVERIFY(window.findChild<CloseTitleBar*>() == nullptr);
        QCOMPARE(window.size(), QSize(143, 85));
    }
};

QTEST_MAIN(FixedWindowLookTest)
#include "test_fixed_window_look.moc"
