#pragma once

#include "platform/WinPath.h"

#include <QString>

// Text helpers shared by the folder-scan window, the folder picker and the file info box.
namespace modMain {
// Every "/" becomes "\", a trailing "\" is added when missing, the first character is put in
// upper case: "c:/windows" -> "C:\windows\", "" -> "\".
[[nodiscard]] QString NormalizeFolderPath(const QString& text);

// The file info box's size text: "0 bytes", "1000 bytes", "1.5 kb", "1.25 meg".
[[nodiscard]] QString FormatFileSize(const QString& path);
// The same for a path resolved already (on the thread that owns the current folders): it may
// run on another thread, reading nothing the window changes.
[[nodiscard]] QString FormatFileSize(const ResolvedPath& path);
}  // namespace modMain
