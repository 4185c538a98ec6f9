#pragma once

#include <QString>

// What the windows say about a drive that is slow to answer or does not answer at all: one
// wording everywhere, so that a user learns it once.
namespace DriveTexts {
// Where an answer will appear while its question has waited more than a moment.
[[nodiscard]] QString waiting();
// The message box for a call that its drive does not answer; `windowsPath` names the item.
[[nodiscard]] QString notAnswering(const QString& windowsPath);
}  // namespace DriveTexts
