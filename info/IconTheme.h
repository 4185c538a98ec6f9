#pragma once

#include <QString>
#include <QStringList>

// The desktop's icon theme, made to know files' types and drives. Under a bare window manager
// Qt finds no theme at all, or only hicolor, which holds programs' icons but none for a file
// type or a device: every item would get the same blank picture. There an installed full theme
// (Adwaita, Breeze, ...) stands in: as the theme where none is set, as the fall-back of a theme
// that lacks such icons. A desktop whose theme has them is left as it is.
namespace IconTheme {

// Once per program, before the first icon is looked up by name.
void makeTypeIconsFindable();

// The installed themes in `searchPaths` that may stand in, best first: the well-known full
// themes, then any other with an index.theme, never hicolor, locolor or "default".
[[nodiscard]] QStringList standIns(const QStringList& searchPaths);

}  // namespace IconTheme
