#include "Piece.h"

#include "scan/core/Utf8Units.h"

Piece Piece::added(const AddedText::Span& span, qint64 length) {
    Piece piece;
    piece.block = span.block;
    piece.start = span.start;
    const char* bytes = piece.addedBytes();
    piece.counts = {length, Utf8Units::utf16Units(bytes, length),
                    Utf8Units::lineFeeds(bytes, length)};
    return piece;
}

Piece Piece::original(const ReportText& text) {
    Piece piece;
    const ReportText::Position end = text.end();
    piece.counts = {end.byte, end.utf16, end.line};
    return piece;
}

Piece::Counts Piece::prefix(const ReportText* original, qint64 bytes) const {
    if (bytes >= counts.bytes)
        return counts;
    if (!isOriginal()) {
        const char* text = addedBytes();
        return {bytes, Utf8Units::utf16Units(text, bytes), Utf8Units::lineFeeds(text, bytes)};
    }
    const ReportText::Position at = original->atByte(start + bytes);
    return {bytes, at.utf16 - origin.utf16, at.line - origin.line};
}

qint64 Piece::afterLineFeed(const ReportText* original, qint64 count) const {
    if (!isOriginal())
        return Utf8Units::afterLineFeed(addedBytes(), counts.bytes, count);
    return original->lineStart(origin.line + count).byte - start;
}

qint64 Piece::byteOfUtf16(const ReportText* original, qint64 units) const {
    if (units >= counts.utf16)
        return counts.bytes;
    if (!isOriginal())
        return Utf8Units::byteOfUtf16(addedBytes(), counts.bytes, units);
    return original->atUtf16(origin.utf16 + units).byte - start;
}

void Piece::read(const ReportText* original, qint64 from, qint64 length, QByteArray& out) const {
    if (isOriginal())
        original->read(start + from, length, out);
    else
        out.append(addedBytes() + from, length);
}

Piece Piece::head(const ReportText* original, qint64 bytes) const {
    Piece piece = *this;
    piece.counts = prefix(original, bytes);
    return piece;
}

Piece Piece::tail(const ReportText* original, qint64 bytes) const {
    const Counts before = prefix(original, bytes);
    Piece piece = *this;
    piece.start += bytes;
    piece.counts = counts - before;
    piece.origin = {origin.byte + before.bytes, origin.utf16 + before.utf16,
                    origin.line + before.lineFeeds};
    return piece;
}
