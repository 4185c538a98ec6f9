#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// The fonts and colours the forms were designed with. "MS Sans Serif" and "Arial" map to the
// system's sans-serif families at the same point sizes.
namespace FormStyle {
[[nodiscard]] QFont msSansSerif(qreal points, bool underline = false);
[[nodiscard]] QFont arial(qreal points, bool bold = false, bool italic = false);
// Sets the colour a label or other control draws its text in.
void setTextColour(QWidget* widget, const QColor& colour);
}  // namespace FormStyle
