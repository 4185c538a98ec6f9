/*
 * Keeps a text as an immutable treap of pieces in text order: an edit cuts the tree with split and
 * joins the parts again with merge. Both build new nodes only along the path they walk, through
 * makeNode, which sums each subtree's total anew, and share the rest with the earlier tree.
 * Searches descend by those totals and ask the piece they land on for the exact byte. Two rules
 * must survive each edit: a node's priority is no lower than its children's, and no node holds an
 * empty piece.
 */
#include "PieceTree.h"

#include <atomic>

namespace {

// The treap's priorities: well mixed, from any thread.
std::uint64_t nextPriority() {
    // Relaxed order is enough: callers need only a different number each and read no other data
    // through the counter.
    static std::atomic<std::uint64_t> counter{0x9E3779B97F4A7C15ull};
    std::uint64_t z = counter.fetch_add(0x9E3779B97F4A7C15ull, std::memory_order_relaxed);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Piece::Counts totalOf(const PieceTree::NodePtr& node) {
    return node ? node->total : Piece::Counts();
}

ReportText::Position positionOf(const Piece::Counts& counts) {
    return {counts.bytes, counts.utf16, counts.lineFeeds};
}

std::size_t countNodes(const PieceTree::Node* node) {
    return node == nullptr ? 0 : 1 + countNodes(node->left.get()) + countNodes(node->right.get());
}

}  // namespace

PieceTree::PieceTree(std::shared_ptr<const ReportText> original) : m_original(std::move(original)) {
    if (m_original && m_original->end().byte > 0)
        m_root = makeNode(Piece::original(*m_original), nextPriority(), nullptr, nullptr);
}

PieceTree::NodePtr PieceTree::makeNode(const Piece& piece, std::uint64_t priority, NodePtr left,
                                       NodePtr right) const {
    auto node = std::make_shared<Node>();
    node->piece = piece;
    node->priority = priority;
    // Both totals are taken before the children are moved into the node; after the moves left and
    // right would be null and count as nothing.
    node->total = totalOf(left);
    node->total += piece.counts;
    node->total += totalOf(right);
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
}

std::pair<PieceTree::NodePtr, PieceTree::NodePtr> PieceTree::split(const NodePtr& node,
                                                                   qint64 byte) const {
    if (!node)
        return {};
    const qint64 leftBytes = totalOf(node->left).bytes;
    const qint64 pieceBytes = node->piece.counts.bytes;
    // A cut on the piece's edge goes down a side, so head and tail see only 0 < cut < pieceBytes
    // and make no empty piece. With 10 bytes on the left and a piece of 5, byte 10 goes left, 15
    // goes right and 12 cuts the piece at 2.
    if (byte <= leftBytes) {
        auto [first, second] = split(node->left, byte);
        return {first, makeNode(node->piece, node->priority, second, node->right)};
    }
    if (byte >= leftBytes + pieceBytes) {
        auto [first, second] = split(node->right, byte - leftBytes - pieceBytes);
        return {makeNode(node->piece, node->priority, node->left, first), second};
    }
    // The cut is inside this node's piece: each half keeps the node's priority, which is no less
    // than any below it.
    const ReportText* original = m_original.get();
    const qint64 cut = byte - leftBytes;
    return {makeNode(node->piece.head(original, cut), node->priority, node->left, nullptr),
            makeNode(node->piece.tail(original, cut), node->priority, nullptr, node->right)};
}

PieceTree::NodePtr PieceTree::merge(const NodePtr& left, const NodePtr& right) const {
    if (!left)
        return right;
    if (!right)
        return left;
    // All of left's text precedes right's. The root of higher priority stays on top with its outer
    // subtree, and the other tree is merged into its inner side, which keeps both orders.
    if (left->priority >= right->priority)
        return makeNode(left->piece, left->priority, left->left, merge(left->right, right));
    return makeNode(right->piece, right->priority, merge(left, right->left), right->right);
}

PieceTree::NodePtr PieceTree::grownAtEnd(const NodePtr& node, const Piece& more) const {
    if (!node)
        return nullptr;
    if (node->right) {
        NodePtr right = grownAtEnd(node->right, more);
        return right ? makeNode(node->piece, node->priority, node->left, std::move(right))
                     : nullptr;
    }
    const Piece& last = node->piece;
    // Added bytes join only when they follow on in the same block: a run of 5 bytes at 20 takes
    // one that starts at 25.
    if (last.isOriginal() || last.block != more.block ||
        last.start + last.counts.bytes != more.start)
        return nullptr;
    Piece grown = last;
    grown.counts += more.counts;
    return makeNode(grown, node->priority, node->left, nullptr);
}

PieceTree PieceTree::inserted(qint64 byte, const Piece& piece) const {
    if (piece.counts.bytes == 0)
        return *this;
    // Here before ends exactly at byte, so its rightmost piece is the only one the new bytes can
    // continue.
    auto [before, after] = split(m_root, byte);
    NodePtr grown = grownAtEnd(before, piece);
    if (!grown)
        grown = merge(before, makeNode(piece, nextPriority(), nullptr, nullptr));
    return {m_original, merge(grown, after)};
}

PieceTree PieceTree::removed(qint64 byte, qint64 length) const {
    if (length <= 0)
        return *this;
    auto [before, rest] = split(m_root, byte);
    auto [gone, after] = split(rest, length);
    return {m_original, merge(before, after)};
}

ReportText::Position PieceTree::find(qint64 target, qint64 Piece::Counts::*count,
                                     const InPiece& inPiece) const {
    Piece::Counts before;
    // The counts passed so far gather in before, while target shrinks to what is left within the
    // current subtree. A target past the total runs off the right side and yields the end; a
    // negative one runs off the left and yields the start.
    for (const Node* node = m_root.get(); node != nullptr;) {
        const Piece::Counts left = totalOf(node->left);
        if (target < left.*count) {
            node = node->left.get();
            continue;
        }
        before += left;
        target -= left.*count;
        if (target < node->piece.counts.*count) {
            const qint64 byte = inPiece(node->piece, target);
            before += node->piece.prefix(m_original.get(), byte);
            return positionOf(before);
        }
        before += node->piece.counts;
        target -= node->piece.counts.*count;
        node = node->right.get();
    }
    return positionOf(before);
}

ReportText::Position PieceTree::atByte(qint64 byte) const {
    return find(byte, &Piece::Counts::bytes, [](const Piece&, qint64 inPiece) { return inPiece; });
}

ReportText::Position PieceTree::atUtf16(qint64 utf16) const {
    return find(utf16, &Piece::Counts::utf16, [this](const Piece& piece, qint64 inPiece) {
        return piece.byteOfUtf16(m_original.get(), inPiece);
    });
}

ReportText::Position PieceTree::lineStart(qint64 line) const {
    if (line <= 0)
        return {};
    // The place just past line feed number `line`, the one that line feeds - 1 are before.
    return find(line - 1, &Piece::Counts::lineFeeds, [this](const Piece& piece, qint64 inPiece) {
        return piece.afterLineFeed(m_original.get(), inPiece + 1);
    });
}

void PieceTree::readFrom(const Node* node, qint64 offset, qint64 end, QByteArray& out) const {
    // offset and end are counted from the subtree's start.
    if (node == nullptr || offset >= end)
        return;
    const qint64 leftBytes = totalOf(node->left).bytes;
    if (offset < leftBytes)
        readFrom(node->left.get(), offset, std::min(end, leftBytes), out);
    const qint64 pieceEnd = leftBytes + node->piece.counts.bytes;
    const qint64 from = std::max(offset, leftBytes);
    const qint64 to = std::min(end, pieceEnd);
    if (from < to)
        node->piece.read(m_original.get(), from - leftBytes, to - from, out);
    // The range is restated from the right subtree's start; an offset that lay before it becomes
    // 0.
    if (end > pieceEnd)
        readFrom(node->right.get(), std::max<qint64>(offset - pieceEnd, 0), end - pieceEnd, out);
}

void PieceTree::read(qint64 offset, qint64 length, QByteArray& out) const {
    // The end is worked out from the offset as given, so offset -2 with length 5 reads bytes 0 to
    // 3.
    const qint64 end = std::min(offset + length, counts().bytes);
    readFrom(m_root.get(), std::max<qint64>(offset, 0), end, out);
}

std::size_t PieceTree::pieceCount() const {
    return countNodes(m_root.get());
}
