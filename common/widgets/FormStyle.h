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

// The light face of a form whose design draws black text on it, whatever the desktop's colours.
inline const QColor formFace{240, 240, 240};
// The contrast ratio of two colours, reckoned as the web's accessibility guidelines do: from 1
// (the same) to 21 (black and white). Text wants 4.5 or more.
[[nodiscard]] double contrastRatio(const QColor& a, const QColor& b);
// Black or white, whichever `colour` stands out from more; one of them always gives 4.58:1.
[[nodiscard]] QColor blackOrWhiteAgainst(const QColor& colour);
// `preferred` when text in `text` reads on it (4.5:1 or more), else black or white.
[[nodiscard]] QColor groundFor(const QColor& text, const QColor& preferred);
// `text`, or the nearest shade of its hue that reads on `ground` (4.5:1 or more): darker on a
// light ground, lighter on a dark one.
[[nodiscard]] QColor inkFor(const QColor& text, const QColor& ground);
// Draws `widget` (and the children that set no colours of their own) in `text` on an opaque
// `ground`, whatever the desktop's colours: for a design that fixes one of the two, the other is
// fixed with it.
void setFixedColours(QWidget* widget, const QColor& text, const QColor& ground);
}  // namespace FormStyle
