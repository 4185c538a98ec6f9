#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What the fuzz targets share: turning the fuzzer's bytes into texts and names, and failing.

// Stops the run with a message; libFuzzer then keeps the input that led here.
[[noreturn]] inline void fuzzFailure(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

#define FUZZ_CHECK(condition)        \
    do {                             \
        if (!(condition))            \
            fuzzFailure(#condition); \
    } while (false)

// The bytes read two ways: as UTF-8 (what a user types or pastes) or, when the first byte is odd,
// as UTF-16 code units, lone surrogates included (what a QString can hold whatever its origin).
inline QString textOf(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return {};
    if ((data[0] & 1) == 0)
        return QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QString text;
    for (std::size_t i = 1; i + 1 < size; i += 2)
        text.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));
    return text;
}

// Up to `most` byte strings, each given by a length byte and then that many bytes (fewer at the
// end of the data), so that a piece may hold any byte.
inline QList<QByteArray> piecesOf(const std::uint8_t* data, std::size_t size, int most) {
    QList<QByteArray> pieces;
    std::size_t at = 0;
    while (at < size && pieces.size() < most) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        pieces << QByteArray(reinterpret_cast<const char*>(data + at + 1), qsizetype(length));
        at += 1 + length;
    }
    return pieces;
}
