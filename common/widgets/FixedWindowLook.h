#pragma once

#include <QString>

class QFont;
class QWidget;

// What a fixed-size window (a caption with a close box only, no minimise or maximise button, not
// resizable) tells the window system beyond its window flags, so that its title bar shows just
// that and its whole caption.
namespace FixedWindowLook {

// Declares a fixed tool window to X11 window managers as a toolbar torn off the program's window,
// with the utility type behind it for those that know no toolbars. Openbox keeps a minimise
// button on every utility and dialog window whatever its Motif hints say, and leaves it off
// toolbars only. Creates the native window; call it before the window is first shown (X11 window
// managers read the type once, when the window is mapped). Nothing on other platforms.
void declareToolWindow(QWidget* window);

// The narrowest client width at which Qt's own Wayland title bar (its "bradient" decoration,
// drawn where the compositor draws none) shows all of `title` in `font`: the bar centres the
// title over the whole window and clips it before its three buttons, which Qt 6.4 always draws.
[[nodiscard]] int titleFitWidth(const QString& title, const QFont& font);

// Whether the program's title bars are drawn by Qt itself: under Wayland unless the user turned
// Qt's decorations off.
[[nodiscard]] bool titleBarDrawnByQt();

// Closes `window` as its close box does once it is minimised on its own. A fixed window has no
// minimise button, but Qt's Wayland title bar draws one anyway and some window managers offer
// one; a minimised window with no taskbar entry would be lost (a modal one blocking the program
// behind it). One minimised together with the frame (a window manager that minimises a dialog
// with its owner) comes back with the frame and stays.
void closeWhenMinimisedAlone(QWidget* window);

// Widens `window`'s fixed size to titleFitWidth of its title where titleBarDrawnByQt and the
// window is narrower; elsewhere (X11, offscreen) the design size stays. Returns whether it grew.
bool fitTitle(QWidget* window);

}  // namespace FixedWindowLook
