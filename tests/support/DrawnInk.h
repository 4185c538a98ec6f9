#pragma once

#include <QRect>

class QWidget;

// Where a widget actually puts ink: the box of the pixels it draws without any background, in
// its parent's coordinates; faint smoothing at the edges is left out. Empty when it draws nothing.
[[nodiscard]] QRect drawnInk(QWidget* widget);
