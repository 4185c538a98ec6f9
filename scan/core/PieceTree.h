#pragma once

#include "scan/core/Piece.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>

// A document's text as a balanced tree of pieces (a treap) over its original and its added text,
// each node carrying the counts of its subtree, so that a place is found by bytes, UTF-16 units
// or line feeds in logarithmic time without reading the text. The tree never changes: an edit
// makes a new one that shares all but a logarithmic number of nodes with the one before, so an
// earlier text (an undo step, a save's snapshot) costs nothing to keep and may be read from any
// thread while the window edits on.
class PieceTree {
public:
    struct Node;
    using NodePtr = std::shared_ptr<const Node>;
    struct Node {
        Piece piece;
        std::uint64_t priority = 0;
        NodePtr left;
        NodePtr right;
        Piece::Counts total;  // of the subtree
    };

    PieceTree() = default;
    // The whole original as one piece; no original, an empty text.
    explicit PieceTree(std::shared_ptr<const ReportText> original);

    [[nodiscard]] Piece::Counts counts() const { return m_root ? m_root->total : Piece::Counts(); }
    [[nodiscard]] const NodePtr& root() const { return m_root; }
    [[nodiscard]] const std::shared_ptr<const ReportText>& original() const { return m_original; }

    // The text with `piece` put in at `byte`; when the piece continues the added bytes of the
    // piece that ends there, that one grows instead.
    [[nodiscard]] PieceTree inserted(qint64 byte, const Piece& piece) const;
    // The text without the bytes [byte, byte + length).
    [[nodiscard]] PieceTree removed(qint64 byte, qint64 length) const;

    // Places found by a byte offset, a UTF-16 offset (to its character's start) or as the start
    // of a zero-based line; past the end, the end.
    [[nodiscard]] ReportText::Position atByte(qint64 byte) const;
    [[nodiscard]] ReportText::Position atUtf16(qint64 utf16) const;
    [[nodiscard]] ReportText::Position lineStart(qint64 line) const;

    // Appends the bytes [offset, offset + length) to out.
    void read(qint64 offset, qint64 length, QByteArray& out) const;
    [[nodiscard]] std::size_t pieceCount() const;

private:
    PieceTree(std::shared_ptr<const ReportText> original, NodePtr root)
        : m_original(std::move(original)), m_root(std::move(root)) {}

    [[nodiscard]] NodePtr makeNode(const Piece& piece, std::uint64_t priority, NodePtr left,
                                   NodePtr right) const;
    [[nodiscard]] std::pair<NodePtr, NodePtr> split(const NodePtr& node, qint64 byte) const;
    [[nodiscard]] NodePtr merge(const NodePtr& left, const NodePtr& right) const;
    // The tree with its last piece grown by `more`, or null when `more` does not continue it.
    [[nodiscard]] NodePtr grownAtEnd(const NodePtr& node, const Piece& more) const;
    // The place where `target` of the counts `count` end: the piece that holds it is found by
    // the subtrees' counts, the byte inside it by inPiece(piece, what is left of target).
    using InPiece = std::function<qint64(const Piece& piece, qint64 target)>;
    [[nodiscard]] ReportText::Position find(qint64 target, qint64 Piece::Counts::*count,
                                            const InPiece& inPiece) const;
    void readFrom(const Node* node, qint64 offset, qint64 end, QByteArray& out) const;

    std::shared_ptr<const ReportText> m_original;
    NodePtr m_root;
};
