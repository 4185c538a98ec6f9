#include "CloseTitleBar.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {
constexpr int padding = 8;
}  // namespace

CloseTitleBar::CloseTitleBar(QWidget* window) : QWidget(window), m_window(window) {
    setAccessibleName(tr("Title bar"));
    setGeometry(0, 0, window->width(), heightFor(window));
    window->installEventFilter(this);
}

CloseTitleBar::~CloseTitleBar() = default;

int CloseTitleBar::heightFor(const QWidget* window) {
    return qMax(22, window->fontMetrics().height() + padding);
}

QRect CloseTitleBar::closeBox() const {
    return {width() - height(), 0, height(), height()};
}

void CloseTitleBar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QPalette colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Window).darker(110));
    painter.setPen(colours.color(QPalette::Mid));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    const bool active = m_window->isActiveWindow();
    const QColor ink = active ? colours.color(QPalette::WindowText)
                              : colours.color(QPalette::Disabled, QPalette::WindowText);
    painter.setPen(ink);
    const QRect titleArea(padding, 0, closeBox().left() - 2 * padding, height());
    painter.drawText(
        titleArea, Qt::AlignLeft | Qt::AlignVCenter,
        fontMetrics().elidedText(m_window->windowTitle(), Qt::ElideRight, titleArea.width()));
    // The close box: a cross in the middle of its square.
    const int arm = height() / 4;
    const QPoint centre = closeBox().center();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 2));
    painter.drawLine(centre + QPoint(-arm, -arm), centre + QPoint(arm, arm));
    painter.drawLine(centre + QPoint(-arm, arm), centre + QPoint(arm, -arm));
}

void CloseTitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_closePressed = closeBox().contains(event->position().toPoint());
    if (!m_closePressed && m_window->windowHandle() != nullptr)
        m_window->windowHandle()->startSystemMove();
}

void CloseTitleBar::mouseReleaseEvent(QMouseEvent* event) {
    const bool close = m_closePressed && event->button() == Qt::LeftButton &&
                       closeBox().contains(event->position().toPoint());
    m_closePressed = false;
    if (close)
        m_window->close();
}

bool CloseTitleBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        switch (event->type()) {
            case QEvent::Resize:
                resize(m_window->width(), height());
                break;
            case QEvent::WindowTitleChange:
            case QEvent::ActivationChange:
                update();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
