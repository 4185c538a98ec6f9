/*
 * Finds places in a report and reads stretches of it while holding only the header and an index. A
 * line number or offset is first sorted into end, header or node lines. The header is searched
 * directly; for the node lines the index gives a mark, the mark's line starts give the line, and
 * that line is composed only when the place lies inside it. Index and line starts count from the
 * first node line, so the header's length is taken off before a search and added to its result.
 */
#include "ReportText.h"

#include "scan/core/ReportLines.h"
#include "scan/core/ResultsReport.h"
#include "scan/core/Utf8Units.h"

#include <algorithm>

// The initialisers rely on the order in which the class declares the members: m_headerUtf16 is
// counted from m_header, m_index reads the tree through m_tree, and m_lineStarts keeps a reference
// to m_index.
ReportText::ReportText(std::shared_ptr<const FolderTree> tree, const QString& scanPath,
                       qint64 folders, qint64 files, const ThreadPolicy& threads)
    : m_tree(std::move(tree)),
      m_header(ResultsReport::header(scanPath, folders, files)),
      m_headerUtf16(Utf8Units::utf16Units(m_header.constData(), m_header.size())),
      m_index(*m_tree, threads),
      m_lineStarts(*m_tree, m_index) {
    const ReportIndex::Mark nodeLines = m_index.total();
    m_end = {m_header.size() + nodeLines.bytes, m_headerUtf16 + nodeLines.utf16,
             ResultsReport::lineCount(*m_tree)};
}

FolderTree::Node ReportText::nodeOfLine(qint64 line) const {
    return line < ResultsReport::headerLines
               ? 0
               : FolderTree::Node(line - ResultsReport::headerLines + 1);
}

qint64 ReportText::lineOfNode(FolderTree::Node node) {
    return ResultsReport::headerLines + qint64(node) - 1;
}

ReportText::Position ReportText::inHeader(Seek by, qint64 offset) const {
    const char* text = m_header.constData();
    // Whichever unit was asked for, the place is first turned into a byte offset and the other
    // counts are taken from that, so all three describe the same place.
    const qint64 byte =
        by == Seek::Byte ? offset : Utf8Units::byteOfUtf16(text, m_header.size(), offset);
    return {byte, Utf8Units::utf16Units(text, byte), Utf8Units::lineFeeds(text, byte)};
}

ReportText::Position ReportText::lineStart(qint64 line) const {
    if (line >= m_end.line)
        return m_end;
    if (line < ResultsReport::headerLines) {
        const qint64 byte = Utf8Units::afterLineFeed(m_header.constData(), m_header.size(), line);
        return inHeader(Seek::Byte, byte);
    }
    const FolderTree::Node node = nodeOfLine(line);
    const std::size_t mark = ReportIndex::markOfNode(node);
    const auto starts = m_lineStarts.of(mark);
    // For node 130 the mark is 2, whose first node is 129, so k is 1.
    const std::size_t k = node - ReportIndex::firstNodeOf(mark);
    return {m_header.size() + starts->bytes[k], m_headerUtf16 + starts->utf16[k], line};
}

ReportText::Position ReportText::seekInNodeLines(Seek by, qint64 offset) const {
    const std::size_t mark =
        by == Seek::Byte ? m_index.markAtByte(offset) : m_index.markAtUtf16(offset);
    const auto starts = m_lineStarts.of(mark);
    // The line that holds the offset: the last that starts at or before it.
    const auto& lineStarts = by == Seek::Byte ? starts->bytes : starts->utf16;
    // Entry `count` is left out of the search because it is the end of the last line, not the
    // start of one. With starts 0, 10 and 25, offset 10 finds 25 as the first start after it, so k
    // is 1.
    const auto after =
        std::upper_bound(lineStarts.begin(), lineStarts.begin() + starts->count, offset);
    const std::size_t k = std::size_t(std::max<std::ptrdiff_t>(after - lineStarts.begin() - 1, 0));
    const FolderTree::Node node = FolderTree::Node(ReportIndex::firstNodeOf(mark) + k);
    const Position lineStart{m_header.size() + starts->bytes[k], m_headerUtf16 + starts->utf16[k],
                             lineOfNode(node)};
    const qint64 inLine = offset - lineStarts[k];
    if (inLine <= 0)
        return lineStart;
    if (offset >= lineStarts[k + 1])  // past the end of the node lines
        return m_end;
    // Only a place inside a line needs the text, to convert between bytes and UTF-16 units.
    ReportLines lines(*m_tree);
    const QByteArrayView text = lines.line(node);
    const qint64 bytes =
        by == Seek::Byte ? inLine : Utf8Units::byteOfUtf16(text.data(), text.size(), inLine);
    // Within the line, or on its line feed.
    const qint64 inText = std::min<qint64>(bytes, text.size());
    return {lineStart.byte + bytes,
            lineStart.utf16 + Utf8Units::utf16Units(text.data(), inText) + (bytes - inText),
            lineStart.line};
}

ReportText::Position ReportText::atByte(qint64 byte) const {
    // The end is tested first, so what passes both tests falls within the node lines.
    if (byte >= m_end.byte)
        return m_end;
    if (byte < m_header.size())
        return inHeader(Seek::Byte, byte);
    return seekInNodeLines(Seek::Byte, byte - m_header.size());
}

ReportText::Position ReportText::atUtf16(qint64 utf16) const {
    if (utf16 >= m_end.utf16)
        return m_end;
    if (utf16 < m_headerUtf16)
        return inHeader(Seek::Utf16, utf16);
    return seekInNodeLines(Seek::Utf16, utf16 - m_headerUtf16);
}

QByteArray ReportText::line(qint64 line) const {
    // An empty result means no such line: an existing one holds at least its line feed.
    if (line < 0 || line >= m_end.line)
        return {};
    if (line < ResultsReport::headerLines) {
        const qint64 start = Utf8Units::afterLineFeed(m_header.constData(), m_header.size(), line);
        // Counted from start, so `end` is the line's length, as mid() expects.
        const qint64 end =
            Utf8Units::afterLineFeed(m_header.constData() + start, m_header.size() - start, 1);
        return m_header.mid(start, end);
    }
    ReportLines lines(*m_tree);
    const QByteArrayView text = lines.line(nodeOfLine(line));
    QByteArray out;
    out.reserve(text.size() + 1);
    out.append(text.data(), text.size());
    out += '\n';
    return out;
}

void ReportText::read(qint64 offset, qint64 length, QByteArray& out) const {
    qint64 end = std::min(offset + length, m_end.byte);
    if (offset >= end)
        return;
    // A range may begin in the header and run on into the node lines; offset then moves to the
    // first node line.
    if (offset < m_header.size()) {
        const qint64 take = std::min(end, m_header.size()) - offset;
        out.append(m_header.constData() + offset, take);
        offset += take;
    }
    if (offset >= end)
        return;
    // Only the first line is looked up. The loop gets each further start by adding the length of
    // the line before, and composes in node order, where ReportLines can extend the path it has.
    const Position first = atByte(offset);
    qint64 lineStartByte = lineStart(first.line).byte;
    ReportLines lines(*m_tree);
    for (FolderTree::Node node = nodeOfLine(first.line); offset < end; ++node) {
        const QByteArrayView text = lines.line(node);
        const qint64 lineEnd = lineStartByte + text.size() + 1;
        const qint64 from = offset - lineStartByte;
        const qint64 to = std::min(end, lineEnd) - lineStartByte;
        // For a line of 5 bytes starting at 100, the range [103, 106) gives from 3 and to 6: two
        // bytes and the line feed. A range starting at 105 takes the line feed alone, and one
        // ending there leaves it out.
        if (from < text.size())
            out.append(text.data() + from, std::min<qint64>(to, text.size()) - from);
        if (to > text.size())
            out += '\n';
        offset = std::min(end, lineEnd);
        lineStartByte = lineEnd;
    }
}
