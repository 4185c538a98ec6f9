#pragma once

#include "scan/core/FolderTree.h"
#include "scan/core/ReportIndex.h"
#include "scan/core/ReportLineStarts.h"

#include <QByteArray>
#include <QString>
#include <memory>

class ThreadPolicy;

// The results report of a scan (ResultsReport's text, byte for byte) without the text: its
// header is kept, every further line is composed from its node when it is read, and an index
// made once finds the node of a line or an offset, and the line starts of the places read last
// are kept. It owns the tree it reads (shared with
// whoever still reads this report), which must not change from then on. Every call may run on
// any thread at once.
class ReportText {
public:
    // A place in the text, counted from its start: in bytes, in UTF-16 units and in line feeds
    // before it (its zero-based line).
    struct Position {
        qint64 byte = 0;
        qint64 utf16 = 0;
        qint64 line = 0;
    };

    // Indexes the report on helpers as threads gives them; failures (out of memory) are thrown.
    ReportText(std::shared_ptr<const FolderTree> tree, const QString& scanPath, qint64 folders,
               qint64 files, const ThreadPolicy& threads);

    [[nodiscard]] const FolderTree& tree() const { return *m_tree; }
    // The end of the text: its length in bytes and UTF-16 units, its line feeds (one per line).
    [[nodiscard]] Position end() const { return m_end; }
    // The start of line `line` (0 .. end().line; the last is the end).
    [[nodiscard]] Position lineStart(qint64 line) const;
    // The place of a byte offset (0 .. end().byte) or of a UTF-16 offset (0 .. end().utf16,
    // taken to the start of its character).
    [[nodiscard]] Position atByte(qint64 byte) const;
    [[nodiscard]] Position atUtf16(qint64 utf16) const;
    // Line `line` (0 .. end().line - 1), its line feed included.
    [[nodiscard]] QByteArray line(qint64 line) const;
    // Appends the bytes [offset, offset + length) to out.
    void read(qint64 offset, qint64 length, QByteArray& out) const;

    // The node whose line is `line`, 0 for a header line.
    [[nodiscard]] FolderTree::Node nodeOfLine(qint64 line) const;
    [[nodiscard]] static qint64 lineOfNode(FolderTree::Node node);

    // The header's bytes, all its lines with their line feeds.
    [[nodiscard]] const QByteArray& header() const { return m_header; }

private:
    // How a line found from an index mark is reported.
    enum class Seek { Byte, Utf16 };
    [[nodiscard]] Position seekInNodeLines(Seek by, qint64 offset) const;
    [[nodiscard]] Position inHeader(Seek by, qint64 offset) const;

    std::shared_ptr<const FolderTree> m_tree;
    QByteArray m_header;
    qint64 m_headerUtf16 = 0;
    ReportIndex m_index;
    ReportLineStarts m_lineStarts;  // of the marks read last
    Position m_end;
};
