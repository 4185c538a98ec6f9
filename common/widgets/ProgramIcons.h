#pragma once

#include <QIcon>

// The icons the program's windows wear. Each is the desktop icon theme's icon of that name where
// the desktop has one (an installed Foldertrek puts its own into the hicolor theme, and a theme
// may draw its own version), and the picture built into the program everywhere else.
namespace ProgramIcons {
// Foldertrek's icon: the frame, the folder-scan windows and the program as a whole.
[[nodiscard]] QIcon program();
// The web help window's icon, a globe under a magnifying glass; Helpdoor's menu entry shows it.
[[nodiscard]] QIcon help();
}  // namespace ProgramIcons
