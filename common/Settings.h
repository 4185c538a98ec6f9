#pragma once

#include <QString>

// The program's settings in the per-user store (platform/SettingsStore), section "Foldertrek".
// All values are text. This is the one place that knows the keys.
namespace Settings {
// "Last": the folder a folder-scan window opens on. Default "C:\", also for a stored text
// longer than the longest path (32,767 characters).
[[nodiscard]] QString last();
void setLast(const QString& folder);

// "ShowFileBox": "True" or "False" as stored, default "True".
[[nodiscard]] QString showFileBox();
void setShowFileBox(bool shown);

// Web addresses with built-in defaults that the store may override.
[[nodiscard]] QString helpHomeAddress();
[[nodiscard]] QString makerHomeAddress();

// The full path of the settings file.
[[nodiscard]] QString filePath();
}  // namespace Settings
