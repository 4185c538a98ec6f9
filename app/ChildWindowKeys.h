#pragma once

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// The frame's keys for moving between its folder-scan windows, as on the old platform's
// multiple-document frames: Ctrl+F6 activates the next window, Ctrl+Shift+F6 the previous one,
// in the order they were opened and round from the last to the first. Ctrl+Tab, which the
// window area has of its own, works beside them. The keys act while the frame is the active
// window, wherever its focus is.
namespace ChildWindowKeys {
// Gives `frame`, which holds `area`, the two keys; they live as long as the frame.
void install(QWidget* frame, QMdiArea* area);
// Leaves Ctrl+W to the window's own File > Close Window: the window frame's menu offers its
// Close with Ctrl+F4 alone (Qt gives it the desktop's close keys, Ctrl+W among them, and two
// items on one key would leave the key doing nothing).
void leaveCtrlWToTheWindow(QMdiSubWindow* window);
}  // namespace ChildWindowKeys
