#pragma once

// What the window system leaves to the program about its top-level windows, where that differs
// between X11 (and Qt's offscreen platform, which behaves as X11 does here) and Wayland.
namespace WindowSystem {

// Whether a top-level window stands where the program moves it. Under Wayland the compositor
// places every top-level window itself and tells the program nothing of where: Qt reports each
// one at the screen's corner and sends no position.
[[nodiscard]] bool takesWindowPositions();

// Whether a window's transient child takes the keyboard whenever the user clicks the window:
// Wayland compositors (weston) hand the activation of a window to its newest transient child,
// as they do for a modal dialog. A helper window that must leave the keyboard with the window
// the user works in is then nobody's transient.
[[nodiscard]] bool transientChildTakesParentsKeyboard();

// Whether the window system activates every top-level window as it first shows it, whatever the
// window asks (Wayland has no way to ask otherwise); a program may pass the activation on only
// where the compositor offers xdg-activation.
[[nodiscard]] bool activatesEveryWindowItShows();

}  // namespace WindowSystem
