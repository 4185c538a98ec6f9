#pragma once

class QMdiArea;
class QWidget;

// The frame's keys for moving between its folder-scan windows, as on the old platform's
// multiple-document frames: Ctrl+F6 activates the next window, Ctrl+Shift+F6 the previous one,
// in the order they were opened and round from the last to the first. Ctrl+Tab, which the
// window area has of its own, works beside them. The keys act while the frame is the active
// window, wherever its focus is.
namespace ChildWindowKeys {
// Gives `frame`, which holds `area`, the two keys; they live as long as the frame.
void install(QWidget* frame, QMdiArea* area);
}  // namespace ChildWindowKeys
