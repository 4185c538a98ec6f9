#include "DrawnInk.h"

#include <QImage>
#include <QWidget>
#include <QtMath>

QRect drawnInk(QWidget* widget) {
    // Drawn at the screen's density, as it is shown, and measured back in the widget's units.
    const qreal ratio = widget->devicePixelRatioF();
    QImage image(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 96)
                ink |= QRect(x, y, 1, 1);
        }
    }
    if (ink.isEmpty())
        return {};
    const QRect logical(
        QPoint(qFloor(ink.left() / ratio), qFloor(ink.top() / ratio)),
        QPoint(qCeil((ink.right() + 1) / ratio) - 1, qCeil((ink.bottom() + 1) / ratio) - 1));
    return logical.translated(widget->pos());
}
