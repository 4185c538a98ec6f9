#include "DocumentSnapshot.h"

#include "scan/core/ComposeRing.h"
#include "scan/core/ThreadPolicy.h"

#include <memory>

namespace {

// A text worth a search on helpers is worth composing on them: a small one (a copy of a few
// lines) is composed by its reader alone.
int helpersFor(qint64 bytes, const ThreadPolicy& threads) {
    return bytes < ThreadPolicy::bytesPerFindPart ? 0 : threads.findParts(bytes);
}

// A reader of the snapshot: its pieces composed on helpers a few ahead of it, so that a save
// writes one piece while the next ones are being composed.
class Reading {
public:
    Reading(PieceTree pieces, const ThreadPolicy& threads)
        : m_pieces(std::move(pieces)),
          // The reader holds the piece it was given until its next one is handed over.
          m_ring(std::size_t((m_pieces.counts().bytes + DocumentSnapshot::bytesPerPiece - 1) /
                             DocumentSnapshot::bytesPerPiece),
                 "report-save", helpersFor(m_pieces.counts().bytes, threads), threads,
                 [this] { return composer(); }, 1) {}

    QByteArray next() {
        const QByteArray* piece = m_ring.next();
        return piece == nullptr ? QByteArray() : *piece;
    }

private:
    ComposeRing<QByteArray>::Composer composer() const {
        return [this](std::size_t number, QByteArray& piece) {
            piece.resize(0);  // keeps its memory, unless a reader still holds it
            m_pieces.read(qint64(number) * DocumentSnapshot::bytesPerPiece,
                          DocumentSnapshot::bytesPerPiece, piece);
        };
    }

    const PieceTree m_pieces;
    ComposeRing<QByteArray> m_ring;
};

}  // namespace

std::function<QByteArray()> DocumentSnapshot::pieces() const {
    auto reading = std::make_shared<Reading>(m_pieces, ThreadPolicy::standard());
    return [reading] { return reading->next(); };
}
