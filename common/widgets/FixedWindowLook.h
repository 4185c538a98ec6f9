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

// Keeps `window` as designed where a title bar offers what a fixed window has not: Qt's Wayland
// title bar draws minimise and maximise on every window, and some window managers offer them.
// Maximised or made full screen, the window goes back to its normal state (it cannot grow, and
// a compositor would only move it to the screen's corner). Minimised on its own, it closes as its
// close box does: with no taskbar entry it would be lost, a modal one blocking the program behind
// it. One minimised together with the frame (a window manager that minimises a dialog with its
// owner) comes back with the frame and stays.
void keepFixed(QWidget* window);

// Whether Qt draws the program's title bars itself at this moment: titleBarDrawnByQt, and the
// frame, on screen, has the margins of Qt's own title bar (a compositor that draws the title bars
// leaves it none). False before the frame is on screen.
[[nodiscard]] bool qtTitleBarInUse();

// Gives `window` a title bar of its own (CloseTitleBar) in place of the window system's: the
// window turns frameless and grows by the bar's height, its controls move down by as much (or its
// layout keeps that much free at the top). Done once; a shown window stays shown, in its place
// and with or without the keyboard as it was. Returns whether it added the bar.
bool addOwnTitleBar(QWidget* window);

// addOwnTitleBar where qtTitleBarInUse, so that a fixed window shows its title and a close box
// only; elsewhere the window system's title bar stays.
bool drawOwnTitleBarInPlaceOfQts(QWidget* window);

// Widens `window`'s fixed size to titleFitWidth of its title where titleBarDrawnByQt and the
// window is narrower; elsewhere (X11, offscreen) the design size stays. Returns whether it grew.
bool fitTitle(QWidget* window);

}  // namespace FixedWindowLook
