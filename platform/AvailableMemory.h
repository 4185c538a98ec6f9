#pragma once

#include <QtGlobal>

// How much memory the host could give this process now without swapping: its free memory and
// what it would drop of its caches for it.
namespace AvailableMemory {
[[nodiscard]] qint64 bytes();
}  // namespace AvailableMemory
