#include "MdiControlsStyle.h"

#include "common/widgets/FormStyle.h"

#include <QEvent>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>

namespace {

bool isTitleBarButton(QStyle::StandardPixmap icon) {
    switch (icon) {
        case QStyle::SP_TitleBarMinButton:
        case QStyle::SP_TitleBarMaxButton:
        case QStyle::SP_TitleBarNormalButton:
        case QStyle::SP_TitleBarCloseButton:
            return true;
        default:
            return false;
    }
}

// The mean colour of `picture`'s opaque pixels.
QColor inkOf(const QImage& picture) {
    double red = 0, green = 0, blue = 0;
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (pixel.alpha() < 128)
                continue;
            red += pixel.redF();
            green += pixel.greenF();
            blue += pixel.blueF();
            ++count;
        }
    }
    return count == 0 ? QColor() : QColor::fromRgbF(red / count, green / count, blue / count);
}

// `picture`'s shape, filled with `colour`.
QPixmap inColour(const QPixmap& picture, const QColor& colour) {
    QPixmap coloured(picture.size());
    coloured.setDevicePixelRatio(picture.devicePixelRatio());
    coloured.fill(Qt::transparent);
    QPainter painter(&coloured);
    painter.drawPixmap(0, 0, picture);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), picture.size()), colour);
    return coloured;
}

// Gives the corner widgets of a menu bar the style as they come: a maximised window's buttons
// are put there, and taken back when it is restored.
class CornerWatch : public QObject {
public:
    explicit CornerWatch(QMenuBar* bar) : QObject(bar), m_bar(bar) {
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_bar && event->type() == QEvent::ChildAdded)
            QMetaObject::invokeMethod(this, [this] { styleCorners(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void styleCorners() {
        for (const Qt::Corner corner : {Qt::TopLeftCorner, Qt::TopRightCorner}) {
            QWidget* widget = m_bar->cornerWidget(corner);
            if (widget != nullptr && widget->style() != &m_style)
                widget->setStyle(&m_style);
        }
    }

    QMenuBar* m_bar;
    MdiControlsStyle m_style;
};

}  // namespace

void MdiControlsStyle::useInCornersOf(QMenuBar* bar) {
    new CornerWatch(bar);
}

MdiControlsStyle::MdiControlsStyle() = default;

MdiControlsStyle::~MdiControlsStyle() = default;

QIcon MdiControlsStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                     const QWidget* widget) const {
    const QIcon base = QProxyStyle::standardIcon(icon, option, widget);
    if (!isTitleBarButton(icon) || base.isNull())
        return base;
    const QPalette colours = option != nullptr ? option->palette
                             : widget != nullptr ? widget->palette()
                                                 : QPalette();
    // Glyphs that already read on the button's face are left as the style draws them.
    const QList<QSize> sizes = base.availableSizes();
    if (!sizes.isEmpty() &&
        FormStyle::contrastRatio(inkOf(base.pixmap(sizes.last()).toImage()),
                                 colours.color(QPalette::Button)) >= 4.5)
        return base;
    QIcon coloured;
    for (const QSize& size : base.availableSizes()) {
        const QPixmap picture = base.pixmap(size);
        coloured.addPixmap(inColour(picture, colours.color(QPalette::Active, QPalette::ButtonText)),
                           QIcon::Normal);
        coloured.addPixmap(inColour(picture, colours.color(QPalette::Disabled, QPalette::ButtonText)),
                           QIcon::Disabled);
    }
    return coloured.isNull() ? base : coloured;
}
