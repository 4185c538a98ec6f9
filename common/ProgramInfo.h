#pragma once

#include <QString>

// The program's title and version, as every window and message box shows them.
namespace ProgramInfo {
[[nodiscard]] QString title();  // "Foldertrek"
[[nodiscard]] int majorVersion();
[[nodiscard]] int minorVersion();
[[nodiscard]] int revision();
// "Version 1.0.22": the word, a blank and the three numbers in plain decimal.
[[nodiscard]] QString versionText();
}  // namespace ProgramInfo
