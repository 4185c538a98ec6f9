#pragma once

#include <QString>

// Text helpers shared by the folder-scan window, the folder picker and the file info box.
namespace modMain {
// Every "/" becomes "\", a trailing "\" is added when missing, the first character is put in
// upper case: "c:/windows" -> "C:\windows\", "" -> "\".
[[nodiscard]] QString NormalizeFolderPath(const QString& text);

// The file info box's size text: "0 bytes", "1000 bytes", "1.5 kb", "1.25 meg".
[[nodiscard]] QString FormatFileSize(const QString& path);
}  // namespace modMain
