#pragma once

// A results box document checked against a plain string: the same edits, undos and redos are
// made on both, and every answer of the document (length, counts, places by byte, UTF-16 unit
// and line, text ranges, lines, snapshots) is compared with what the string gives. Shared by the
// document's test and its fuzz target; header only, on the core library alone.

#include "scan/core/ReportDocument.h"

#include <QByteArray>
#include <algorithm>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class DocumentOracle {
public:
    // Draws the numbers that choose edits and places; any source of bytes will do.
    using Draw = std::uint32_t (*)(void* source);

    DocumentOracle(ReportDocument& document, QByteArray text, Draw draw, void* source)
        : m_document(document), m_text(std::move(text)), m_draw(draw), m_source(source) {}

    // One random step: an insertion (typed or not), a removal, a replacement, a move (a drag in
    // the box), an undo, a redo or a snapshot read back later. Returns the first difference found, empty when none.
    std::string step() {
        switch (below(10)) {
            case 0:
            case 1:
                return edit(boundary(), 0, randomText(), ReportDocument::Typing::Yes);
            case 2:
                return edit(boundary(), 0, randomText(), ReportDocument::Typing::No);
            case 3: {
                const qint64 from = boundary();
                return edit(from, boundaryFrom(from) - from, {}, ReportDocument::Typing::No);
            }
            case 4: {
                const qint64 from = boundary();
                return edit(from, boundaryFrom(from) - from, randomText(),
                            ReportDocument::Typing::No);
            }
            case 5:
            case 6:
                return undoOrRedo(true);
            case 7:
                return undoOrRedo(false);
            case 8: {
                const qint64 from = boundary();
                return move(from, boundaryFrom(from) - from, boundary());
            }
            default:
                m_snapshots.push_back({m_document.snapshot(), m_text});
                return checkSnapshot(m_snapshots[below(quint32(m_snapshots.size()))]);
        }
    }

    // Compares every kind of answer at a few places drawn at random, and the ends.
    std::string check() {
        const Piece::Counts counts = m_document.counts();
        const QString utf16 = QString::fromUtf8(m_text);
        if (counts.bytes != m_text.size())
            return "length " + std::to_string(counts.bytes) + " for " +
                   std::to_string(m_text.size());
        if (counts.utf16 != utf16.size())
            return "UTF-16 length " + std::to_string(counts.utf16);
        if (counts.lineFeeds != m_text.count('\n'))
            return "line feeds " + std::to_string(counts.lineFeeds);
        for (int i = 0; i < 4; ++i) {
            const qint64 byte = i == 0 ? m_text.size() : boundary();
            const ReportText::Position at = m_document.atByte(byte);
            const ReportText::Position expected = positionOf(byte);
            if (at.byte != expected.byte || at.utf16 != expected.utf16 || at.line != expected.line)
                return "place of byte " + std::to_string(byte);
            const ReportText::Position back = m_document.atUtf16(expected.utf16);
            if (back.byte != byte)
                return "byte of UTF-16 offset " + std::to_string(expected.utf16);
            const qint64 line = below(quint32(m_text.count('\n') + 2));
            const qint64 start = lineStartOf(line);
            if (m_document.lineStart(line).byte != start)
                return "start of line " + std::to_string(line);
            if (line <= m_text.count('\n')) {
                const qint64 end = m_text.indexOf('\n', start);
                const QByteArray expectedLine = m_text.mid(start, end < 0 ? -1 : end - start);
                if (m_document.line(line) != expectedLine)
                    return "text of line " + std::to_string(line);
            }
            const qint64 to = boundaryFrom(byte);
            if (m_document.text(byte, to - byte) != m_text.mid(byte, to - byte))
                return "text from " + std::to_string(byte) + " to " + std::to_string(to);
        }
        return {};
    }

    [[nodiscard]] const QByteArray& text() const { return m_text; }

private:
    struct Kept {
        SharedTextSnapshot snapshot;
        QByteArray text;
    };

    std::uint32_t below(std::uint32_t bound) { return bound == 0 ? 0 : m_draw(m_source) % bound; }

    bool isBoundary(qint64 byte) const {
        return byte >= m_text.size() || (quint8(m_text.at(byte)) & 0xC0) != 0x80;
    }
    // A character boundary at random, and one at or after `from`, not far away.
    qint64 boundary() {
        qint64 byte = below(quint32(m_text.size() + 1));
        while (!isBoundary(byte))
            --byte;
        return byte;
    }
    qint64 boundaryFrom(qint64 from) {
        qint64 byte = std::min<qint64>(from + below(below(8) == 0 ? 400 : 12), m_text.size());
        while (!isBoundary(byte))
            ++byte;
        return byte;
    }

    QByteArray randomText() {
        static const char* const parts[] = {"a",
                                            "Zq",
                                            "\n",
                                            " ",
                                            "\\",
                                            "\xc3\xa9",
                                            "\xe6\x97\xa5",
                                            "\xf0\x9f\x98\x80",
                                            "\xee\x80\x8a",
                                            "x\ny\n"};
        QByteArray text;
        const std::uint32_t count = 1 + below(below(10) == 0 ? 60 : 4);
        for (std::uint32_t i = 0; i < count; ++i)
            text += parts[below(sizeof parts / sizeof *parts)];
        return text;
    }

    std::string edit(qint64 from, qint64 length, const QByteArray& text,
                     ReportDocument::Typing typing) {
        if (length == 0 && text.isEmpty())
            return check();  // no change, no undo step
        m_document.replace(from, length, text, typing);

        m_text.replace(from, length, text);
        m_undone.clear();
        if (typing == ReportDocument::Typing::Yes && length == 0 && m_lastTypedEnd == from &&
            !m_before.empty()) {
            // Joined to the typing before: one undo step takes both back.
        } else {
            m_before.push_back(m_textBefore);
        }
        m_lastTypedEnd = typing == ReportDocument::Typing::Yes ? from + text.size() : -1;
        m_textBefore = m_text;
        return check();
    }

    std::string move(qint64 from, qint64 length, qint64 to) {
        const ReportDocument::Change change = m_document.move(from, length, to);
        if (length == 0 || (to >= from && to <= from + length))
            return change.removed == 0 && change.added == 0 ? check() : "a move that did nothing";
        const QByteArray moved = m_text.mid(from, length);
        m_text.remove(from, length);
        m_text.insert(to > from ? to - length : to, moved);
        const qint64 start = std::min(from, to);
        if (change.position != start || change.removed != change.added ||
            change.removed != std::max(from + length, to) - start)
            return "the change of a move";
        m_undone.clear();
        m_before.push_back(m_textBefore);  // one undo step
        m_lastTypedEnd = -1;
        m_textBefore = m_text;
        return check();
    }

    std::string undoOrRedo(bool undo) {
        std::vector<QByteArray>& from = undo ? m_before : m_undone;
        std::vector<QByteArray>& to = undo ? m_undone : m_before;
        const bool done = undo ? m_document.undo().has_value() : m_document.redo().has_value();
        if (done != !from.empty())
            return undo ? "undo when there was nothing to undo" : "redo without an undo";
        if (done) {
            to.push_back(m_text);
            m_text = from.back();
            from.pop_back();
        }
        if (done)
            m_lastTypedEnd = -1;  // typing after an undo or a redo starts a step of its own
        m_textBefore = m_text;
        return check();
    }

    std::string checkSnapshot(const Kept& kept) {
        if (kept.snapshot->length() != kept.text.size())
            return "snapshot length";
        QByteArray read;
        const auto pieces = kept.snapshot->pieces();
        for (QByteArray piece = pieces(); !piece.isEmpty(); piece = pieces())
            read += piece;
        return read == kept.text ? std::string() : std::string("snapshot text");
    }

    ReportText::Position positionOf(qint64 byte) const {
        const QByteArray before = m_text.left(byte);
        return {byte, QString::fromUtf8(before).size(), before.count('\n')};
    }
    qint64 lineStartOf(qint64 line) const {
        qint64 at = 0;
        for (qint64 i = 0; i < line; ++i) {
            const qint64 feed = m_text.indexOf('\n', at);
            if (feed < 0)
                return m_text.size();
            at = feed + 1;
        }
        return at;
    }

    ReportDocument& m_document;
    QByteArray m_text;
    QByteArray m_textBefore = m_text;
    std::vector<QByteArray> m_before;  // the text before each undo step
    std::vector<QByteArray> m_undone;  // the text before each undo done
    std::vector<Kept> m_snapshots;
    qint64 m_lastTypedEnd = -1;
    Draw m_draw;
    void* m_source;
};
