#include "FormStyle.h"

#include <QWidget>

namespace {
QFont sansSerif(const QString& family, qreal points) {
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}
}  // namespace

namespace FormStyle {

QFont msSansSerif(qreal points, bool underline) {
    QFont font = sansSerif(QStringLiteral("MS Sans Serif"), points);
    font.setUnderline(underline);
    return font;
}

QFont arial(qreal points, bool bold, bool italic) {
    QFont font = sansSerif(QStringLiteral("Arial"), points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, colour);
    widget->setPalette(colours);
}

}  // namespace FormStyle
