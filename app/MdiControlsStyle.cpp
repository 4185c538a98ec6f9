#include "MdiControlsStyle.h"

#include <QEvent>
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
