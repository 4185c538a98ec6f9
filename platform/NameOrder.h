#pragma once

#include <QString>
#include <cstddef>

struct DirectoryListing;

// The order in which the file-system object lists a folder's items, the way NTFS keeps them:
// names compared by their upper-case form (QChar::toUpper per UTF-16 code unit), code unit by
// code unit, a shorter name first; names whose upper-case forms are equal by plain code units.
// Names are compared as they are displayed (HostNames), so the order follows what the user sees.
namespace NameOrder {
// < 0, 0 or > 0 as a sorts before, with or after b.
[[nodiscard]] int compare(const QString& a, const QString& b);
// The same on host names (bytes); pure ASCII names take a fast path.
[[nodiscard]] int compareHost(const char* a, std::size_t aLength, const char* b,
                              std::size_t bLength);
// Sorts a listing's entries: folders first, then files, each group in this order.
void sort(DirectoryListing& listing);
}  // namespace NameOrder
