#include "CloseBox.h"

#include <QPainter>

CloseBox::CloseBox(QWidget* window, QWidget* bar) : QAbstractButton(bar), m_window(window) {
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(tr("Close"));
    setToolTip(tr("Close"));
    connect(this, &QAbstractButton::clicked, m_window, &QWidget::close);
}

CloseBox::~CloseBox() = default;

void CloseBox::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QPalette colours = palette();
    const QColor ink = m_window->isActiveWindow()
                           ? colours.color(QPalette::WindowText)
                           : colours.color(QPalette::Disabled, QPalette::WindowText);
    if (isDown())
        painter.fillRect(rect(), colours.color(QPalette::Mid));
    // A cross in the middle of its square.
    const int arm = height() / 4;
    const QPoint centre = rect().center();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 2));
    painter.drawLine(centre + QPoint(-arm, -arm), centre + QPoint(arm, arm));
    painter.drawLine(centre + QPoint(-arm, arm), centre + QPoint(arm, -arm));
}
