#pragma once

#include "scan/core/AddedText.h"
#include "scan/core/ReportText.h"

#include <QByteArray>
#include <memory>

// A run of a document's text: bytes of its original (a results report) or of a block of the
// text its edits added, with what the run holds counted.
struct Piece {
    // What a run of text holds: bytes, UTF-16 units and line feeds.
    struct Counts {
        qint64 bytes = 0;
        qint64 utf16 = 0;
        qint64 lineFeeds = 0;
        Counts& operator+=(const Counts& other) {
            bytes += other.bytes;
            utf16 += other.utf16;
            lineFeeds += other.lineFeeds;
            return *this;
        }
        Counts operator-(const Counts& other) const {
            return {bytes - other.bytes, utf16 - other.utf16, lineFeeds - other.lineFeeds};
        }
    };

    std::shared_ptr<const AddedText::Block> block;  // none: the original
    qint64 start = 0;  // where the run starts in the block or in the original, in bytes
    Counts counts;
    // For a run of the original, the original's place at its start.
    ReportText::Position origin;

    [[nodiscard]] bool isOriginal() const { return block == nullptr; }
    [[nodiscard]] const char* addedBytes() const { return block->bytes.get() + start; }

    // A run of added bytes, counted.
    [[nodiscard]] static Piece added(const AddedText::Span& span, qint64 length);
    // The whole original.
    [[nodiscard]] static Piece original(const ReportText& text);

    // What the first `bytes` bytes of the run hold.
    [[nodiscard]] Counts prefix(const ReportText* original, qint64 bytes) const;
    // The offset in the run just past its `count`-th line feed (1 .. counts.lineFeeds).
    [[nodiscard]] qint64 afterLineFeed(const ReportText* original, qint64 count) const;
    // The offset in the run where `units` UTF-16 units end (0 .. counts.utf16).
    [[nodiscard]] qint64 byteOfUtf16(const ReportText* original, qint64 units) const;
    // The run's bytes [from, from + length) appended to out.
    void read(const ReportText* original, qint64 from, qint64 length, QByteArray& out) const;
    // The first `bytes` of the run and the rest.
    [[nodiscard]] Piece head(const ReportText* original, qint64 bytes) const;
    [[nodiscard]] Piece tail(const ReportText* original, qint64 bytes) const;
};
