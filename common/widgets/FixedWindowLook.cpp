#include "FixedWindowLook.h"

#include "common/widgets/CloseTitleBar.h"
#include "common/widgets/OwnerWindow.h"

#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLayout>
#include <QWidget>
#include <QWindow>
#include <QtMath>

namespace {

// Qt 6.4's bradient title bar, in device-independent pixels: 3 px of border left and right, the
// title drawn at 14 px, from 5 px past the left border to 5 px before the minimise button, whose
// left edge stands three 18 px buttons, two 5 px gaps and an 8 px margin from the right edge.
constexpr int borderWidth = 3;
constexpr int titlePixelSize = 14;
constexpr int buttonsWidth = 3 * 18 + 2 * 5 + 8;
constexpr int titleGap = 5;
// The title's laid-out width may round a pixel or two above its advance.
constexpr int slack = 4;

// Watches a window's state for keepFixed.
class FixedStateKeeper : public QObject {
public:
    explicit FixedStateKeeper(QWidget* window) : QObject(window), m_window(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window || event->type() != QEvent::WindowStateChange)
            return false;
        if (m_window->isMinimized()) {
            // The frame's own state may come a moment later when both were minimised at once.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    const QWidget* frame = OwnerWindow::get();
                    if (m_window->isMinimized() && !(frame != nullptr && frame->isMinimized()))
                        m_window->close();
                },
                Qt::QueuedConnection);
        } else if (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
            QMetaObject::invokeMethod(
                this, [this] { m_window->setWindowState(Qt::WindowNoState); },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* m_window;
};

}  // namespace

namespace FixedWindowLook {

void keepFixed(QWidget* window) {
    new FixedStateKeeper(window);
}

void declareToolWindow(QWidget* window) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("xcb")))
        return;
    // Qt writes the type at once for a window that has its native window, and drops the
    // attribute for one that has none yet.
    window->winId();
    window->setAttribute(Qt::WA_X11NetWmWindowTypeToolBar);
}

int titleFitWidth(const QString& title, const QFont& font) {
    QFont drawn(font);
    drawn.setPixelSize(titlePixelSize);
    const qreal drawnWidth = QFontMetricsF(drawn).horizontalAdvance(title);
    // The bar centres the title by the width it was laid out at in the plain font, then draws
    // it at 14 px: a wider drawn title reaches further right than half its width.
    const qreal centredWidth = QFontMetricsF(font).horizontalAdvance(title);
    const qreal rightOfCentre = drawnWidth - centredWidth / 2;
    // Outer width w: w / 2 + rightOfCentre <= w - buttonsWidth - titleGap.
    const qreal outer = 2 * (buttonsWidth + titleGap + rightOfCentre);
    return qCeil(outer) - 2 * borderWidth + slack;
}

bool titleBarDrawnByQt() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
           !qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION");
}

bool qtTitleBarInUse() {
    if (!titleBarDrawnByQt())
        return false;
    const QWidget* frame = OwnerWindow::get();
    const QWindow* shown = frame != nullptr && frame->isVisible() ? frame->windowHandle() : nullptr;
    return shown != nullptr && shown->frameMargins().top() > 0;
}

bool addOwnTitleBar(QWidget* window) {
    if (window->findChild<CloseTitleBar*>(QString(), Qt::FindDirectChildrenOnly) != nullptr)
        return false;
    const QList<QWidget*> controls = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    auto* bar = new CloseTitleBar(window);
    const int height = bar->height();
    if (QLayout* layout = window->layout()) {
        QMargins margins = layout->contentsMargins();
        margins.setTop(margins.top() + height);
        layout->setContentsMargins(margins);
    } else {
        for (QWidget* control : controls) {
            if (!control->isWindow())
                control->move(control->pos() + QPoint(0, height));
        }
    }
    // Qt's Wayland windows keep its title bar while any title bar hint stays beside frameless.
    const Qt::WindowFlags frameless = window->windowType() | Qt::FramelessWindowHint;
    if (window->isVisible() && window->windowHandle() != nullptr) {
        // A shown window stays on screen as it is: a widget's new flags hide it, and a
        // compositor maps a window shown anew where it likes and hands it the keyboard. Qt's
        // Wayland window drops its title bar on the spot when told through its own flags.
        window->overrideWindowFlags(frameless);
        window->windowHandle()->setFlags(frameless);
    } else {
        window->setWindowFlags(frameless);
    }
    window->setFixedSize(window->width(), window->height() + height);
    bar->raise();
    bar->show();
    return true;
}

bool drawOwnTitleBarInPlaceOfQts(QWidget* window) {
    return qtTitleBarInUse() && addOwnTitleBar(window);
}

bool fitTitle(QWidget* window) {
    if (!titleBarDrawnByQt())
        return false;
    const int wanted = titleFitWidth(window->windowTitle(), QGuiApplication::font());
    if (window->width() >= wanted)
        return false;
    window->setFixedSize(wanted, window->height());
    return true;
}

}  // namespace FixedWindowLook
