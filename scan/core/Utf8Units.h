#pragma once

#include <QtGlobal>

// Counting in valid UTF-8 text: how many UTF-16 units and line feeds a run of bytes holds, and
// where a count of them ends. A character beyond U+FFFF is two UTF-16 units; a unit count that
// ends between the two halves of such a pair is taken to the start of its character.
namespace Utf8Units {
[[nodiscard]] qint64 utf16Units(const char* bytes, qint64 length);
[[nodiscard]] qint64 lineFeeds(const char* bytes, qint64 length);
// The byte offset in bytes (at most length) where `units` UTF-16 units end.
[[nodiscard]] qint64 byteOfUtf16(const char* bytes, qint64 length, qint64 units);
// The byte offset just past the `count`-th line feed (count >= 1) of bytes; length when it holds
// fewer.
[[nodiscard]] qint64 afterLineFeed(const char* bytes, qint64 length, qint64 count);
}  // namespace Utf8Units
