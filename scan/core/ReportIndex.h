#pragma once

#include "scan/core/FolderTree.h"

#include <QtGlobal>
#include <vector>

class ThreadPolicy;

// Where the node lines of a results report start, kept for every nodesPerMark-th node only: the
// byte and UTF-16 offsets of its line from the start of the first node line (a quarter of a byte
// a node). A node's line is line feed number node - 1 of the node lines, so line numbers need no
// table; an offset is found by a binary search among the marks and at most nodesPerMark lines
// composed from there. Made once, after the walk, by composing every line on helpers; the tree
// must not change meanwhile.
class ReportIndex {
public:
    static constexpr FolderTree::Node nodesPerMark = 64;

    struct Mark {
        qint64 bytes = 0;
        qint64 utf16 = 0;
    };

    ReportIndex() = default;
    // Composes the tree's node lines on as many helpers as threads gives for sizing it. Failures
    // (out of memory, here or in a helper) are thrown.
    ReportIndex(const FolderTree& tree, const ThreadPolicy& threads);

    // The node lines' length, their line feeds included.
    [[nodiscard]] Mark total() const { return mark(m_bytes.size() - 1); }
    // The start of the line of mark i's first node, 1 + i * nodesPerMark; the last mark is the
    // end of the node lines.
    [[nodiscard]] Mark mark(std::size_t i) const { return {m_bytes[i], m_utf16[i]}; }
    [[nodiscard]] static FolderTree::Node firstNodeOf(std::size_t mark) {
        return FolderTree::Node(1 + mark * nodesPerMark);
    }
    // The last mark at or before a node's line.
    [[nodiscard]] static std::size_t markOfNode(FolderTree::Node node) {
        return std::size_t((node - 1) / nodesPerMark);
    }
    // The last mark before the end of the node lines whose start is at or before the offset.
    [[nodiscard]] std::size_t markAtByte(qint64 offset) const;
    [[nodiscard]] std::size_t markAtUtf16(qint64 offset) const;

private:
    // Per mark, and one more for the end.
    std::vector<qint64> m_bytes{0};
    std::vector<qint64> m_utf16{0};
};
