#include "CloseTitleBar.h"

#include "common/widgets/CloseBox.h"
#include "common/widgets/ProgramAccessibility.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {
constexpr int padding = 8;
}  // namespace

CloseTitleBar::CloseTitleBar(QWidget* window) : QWidget(window), m_window(window) {
    ProgramAccessibility::install();
    setAccessibleName(tr("Title bar"));
    setGeometry(0, 0, window->width(), heightFor(window));
    m_closeBox = new CloseBox(window, this);
    m_closeBox->setGeometry(closeBox());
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
}

void CloseTitleBar::mousePressEvent(QMouseEvent* event) {
    // A press on the close box is the box's own.
    if (event->button() == Qt::LeftButton && m_window->windowHandle() != nullptr)
        m_window->windowHandle()->startSystemMove();
}

bool CloseTitleBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        switch (event->type()) {
            case QEvent::Resize:
                resize(m_window->width(), height());
                m_closeBox->setGeometry(closeBox());
                break;
            case QEvent::WindowTitleChange:
            case QEvent::ActivationChange:
                update();
                m_closeBox->update();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
