#include "DocumentSnapshot.h"

std::function<QByteArray()> DocumentSnapshot::pieces() const {
    return [pieces = m_pieces, offset = qint64(0)]() mutable {
        QByteArray piece;
        pieces.read(offset, bytesPerPiece, piece);
        offset += piece.size();
        return piece;
    };
}
