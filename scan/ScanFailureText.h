#pragma once

#include <QString>

class Failure;

// What the folder-scan window tells about a scan that failed, in its words: the sentence for a
// folder that is not there or not found, the unexpected-error text for anything else.
namespace ScanFailureText {
// True for the failures the window has a sentence of its own for.
[[nodiscard]] bool hasOwnSentence(const Failure& failure);
[[nodiscard]] QString of(const Failure& failure);
}  // namespace ScanFailureText
