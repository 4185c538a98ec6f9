/*
 * Counts and finds positions in one pass without decoding characters: unitsOfLead weighs each
 * character by its first byte, and memchr finds line feeds, a byte no multi-byte UTF-8 character
 * contains.
 */
#include "Utf8Units.h"

#include <cstring>

namespace {
using Byte = unsigned char;

constexpr int unitsOfLead(Byte b) {
    if ((b & 0xC0) == 0x80)
        return 0;  // a continuation byte
    // Lead bytes from 0xF0 start four-byte characters, which take a surrogate pair.
    return b >= 0xF0 ? 2 : 1;
}
}  // namespace

namespace Utf8Units {

qint64 utf16Units(const char* bytes, qint64 length) {
    qint64 units = 0;
    const auto* p = reinterpret_cast<const Byte*>(bytes);
    for (qint64 i = 0; i < length; ++i)
        units += unitsOfLead(p[i]);
    return units;
}

qint64 lineFeeds(const char* bytes, qint64 length) {
    qint64 count = 0;
    const char* end = bytes + length;
    for (const char* p = bytes; p < end; ++p) {
        // Leaves p on the feed found, so the loop's ++p steps past it.
        p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        if (p == nullptr)
            break;
        ++count;
    }
    return count;
}

qint64 byteOfUtf16(const char* bytes, qint64 length, qint64 units) {
    const auto* p = reinterpret_cast<const Byte*>(bytes);
    qint64 counted = 0;
    for (qint64 i = 0; i < length; ++i) {
        const int here = unitsOfLead(p[i]);
        if (here == 0)
            continue;
        // Stopping only at a lead byte keeps characters whole: for F0 9F 98 80 and units 1, 0 + 2
        // > 1 returns 0.
        if (counted + here > units)
            return i;
        counted += here;
    }
    return length;
}

qint64 afterLineFeed(const char* bytes, qint64 length, qint64 count) {
    const char* end = bytes + length;
    const char* p = bytes;
    for (qint64 seen = 0; seen < count; ++seen) {
        const auto* found = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        if (found == nullptr)
            return length;
        // This may equal end; a further search then covers zero bytes and length is returned.
        p = found + 1;
    }
    return p - bytes;
}

}  // namespace Utf8Units
