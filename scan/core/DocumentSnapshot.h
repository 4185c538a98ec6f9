#pragma once

#include "scan/core/PieceTree.h"
#include "scan/core/TextSnapshot.h"

// A document's text as it was when the snapshot was taken: its piece tree, which shares the
// original report (and through it the folder tree) and the blocks of added text it names, none
// of which change again. Reading it composes the report's lines a piece at a time, several
// pieces at once on helpers while much is left.
class DocumentSnapshot : public TextSnapshot {
public:
    explicit DocumentSnapshot(PieceTree pieces) : m_pieces(std::move(pieces)) {}

    // What one call of pieces() hands over (the last piece may be shorter).
    static constexpr qint64 bytesPerPiece = qint64(1) << 20;

    [[nodiscard]] qint64 length() const override { return m_pieces.counts().bytes; }
    [[nodiscard]] std::function<QByteArray()> pieces() const override;

private:
    PieceTree m_pieces;
};
