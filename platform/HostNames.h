#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

// Host file names are bytes; the program shows and stores them as text. Valid UTF-8 is decoded
// as it stands. A backslash inside a host name (a separator in our Windows-style paths) and every
// byte that is not part of valid UTF-8 are mapped to reserved private-use characters, so that every
// name can be shown, written to a report and turned back into the same bytes. A host name that
// already holds one of the reserved characters has that character's bytes escaped too, so the
// mapping never merges two names.
namespace HostNames {
constexpr char16_t BackslashStandIn = 0xF75C;   // stands for a backslash byte in a host name
constexpr char16_t ByteStandInBase = 0xF700;    // U+F780..U+F7FF stand for bytes 0x80..0xFF

[[nodiscard]] QString toDisplay(const char* bytes, std::size_t length);
[[nodiscard]] QString toDisplay(const QByteArray& bytes);
[[nodiscard]] QByteArray toHost(const QString& name);

// True when the bytes display as themselves: valid UTF-8 without a backslash and without a
// reserved character. Such names can be copied into UTF-8 output unchanged.
[[nodiscard]] bool isPlain(const char* bytes, std::size_t length);

// Appends the UTF-8 form of the displayed name; fast for plain names.
void appendDisplayUtf8(QByteArray& out, const char* bytes, std::size_t length);
}  // namespace HostNames
