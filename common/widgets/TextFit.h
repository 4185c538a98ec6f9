#pragma once

#include <QList>
#include <QRect>

class QWidget;

// Controls drawn for English texts in a fixed size, fitted to the texts they show: a larger
// desktop font or a translation makes a caption wider than its button. A row of controls keeps
// its two ends where they were drawn; a control that needs more room grows, the ones after it
// move right, and what then runs past the row's end is taken back from the controls with room
// to spare (a wide path box, a button whose short text leaves it half empty), last first.
namespace TextFit {

// The width the text of `control` needs: a button's caption with the style's margins, a label's
// size hint, the least a line edit can be; 0 for a control of another kind.
[[nodiscard]] int neededWidth(const QWidget* control);

// The places of a row's controls (`places`, left to right, with the widths their texts need)
// after the fitting, within `rightEnd` (the x one past the row's last pixel). Gaps between the
// controls stay as drawn; a row that cannot fit gives each control at least what it needs.
[[nodiscard]] QList<QRect> fitRow(QList<QRect> places, const QList<int>& needs, int rightEnd);

// Fits a row of placed controls within `rightEnd` (the x one past the row's last pixel, in
// their parent); the rects it gives them are returned too.
QList<QRect> fitRow(const QList<QWidget*>& row, int rightEnd);

// The same for controls not yet placed: their designed places, as they will be placed.
[[nodiscard]] QList<QRect> fitRow(const QList<QWidget*>& row, const QList<QRect>& designed,
                                  int rightEnd);

}  // namespace TextFit
