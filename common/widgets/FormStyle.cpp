#include "FormStyle.h"

#include <QWidget>
#include <cmath>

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

double contrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        const auto channel = [](qreal value) {
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
               0.0722 * channel(colour.blueF());
    };
    const double first = luminance(a);
    const double second = luminance(b);
    return (qMax(first, second) + 0.05) / (qMin(first, second) + 0.05);
}

QColor blackOrWhiteAgainst(const QColor& colour) {
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    return contrastRatio(colour, black) >= contrastRatio(colour, white) ? black : white;
}

QColor groundFor(const QColor& text, const QColor& preferred) {
    return contrastRatio(text, preferred) >= 4.5 ? preferred : blackOrWhiteAgainst(text);
}

QColor inkFor(const QColor& text, const QColor& ground) {
    const QColor towards = blackOrWhiteAgainst(ground);
    QColor ink = text;
    // Mixed step by step with black (or white) until it reads: the hue stays.
    for (int step = 1; step <= 100 && contrastRatio(ink, ground) < 4.5; ++step) {
        const qreal part = step / 100.0;
        ink = QColor::fromRgbF(text.redF() + (towards.redF() - text.redF()) * part,
                               text.greenF() + (towards.greenF() - text.greenF()) * part,
                               text.blueF() + (towards.blueF() - text.blueF()) * part);
    }
    return ink;
}

void setFixedColours(QWidget* widget, const QColor& text, const QColor& ground) {
    QPalette colours = widget->palette();
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        colours.setColor(role, text);
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        colours.setColor(role, ground);
    widget->setPalette(colours);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, colour);
    widget->setPalette(colours);
}

}  // namespace FormStyle
