/*
 * Sets up the ring that composes the node lines in numbered pieces. The ring gets a factory whose
 * composers each turn a piece number into a range of nodes and fill the piece with their lines.
 */
#include "ReportPieces.h"

#include "scan/core/ReportLines.h"
#include "scan/core/ThreadPolicy.h"

#include <algorithm>
#include <memory>

namespace {

// Rounds up: 1025 nodes make two pieces, an empty tree none.
std::size_t piecesOf(const FolderTree& tree) {
    return (std::size_t(tree.count()) + ReportPieces::nodesPerPiece - 1) /
           ReportPieces::nodesPerPiece;
}

}  // namespace

ReportPieces::ReportPieces(const FolderTree& tree, const ThreadPolicy& threads,
                           ReportSpelling spelling)
    : m_ring(piecesOf(tree), "report-pieces", threads.composers(), threads,
             [&tree, spelling]() -> ComposeRing<Piece>::Composer {
                 // line() changes the path kept in its ReportLines, so each composer needs its
                 // own.
                 auto lines = std::make_shared<ReportLines>(tree, spelling);
                 const FolderTree::Node count = tree.count();
                 return [lines, count](std::size_t number, Piece& piece) {
                     // With 1500 nodes, piece 1 is [1025, 1501): the tree's end cuts it short.
                     piece.first = FolderTree::Node(number * nodesPerPiece + 1);
                     piece.last = FolderTree::Node(std::min<std::size_t>(
                         std::size_t(piece.first) + nodesPerPiece, std::size_t(count) + 1));
                     piece.bytes.clear();  // keeps its memory for the next piece
                     for (FolderTree::Node node = piece.first; node < piece.last; ++node) {
                         const QByteArrayView line = lines->line(node);
                         piece.bytes.append(line.data(), std::size_t(line.size()));
                         piece.bytes += '\n';
                     }
                 };
             }) {}
