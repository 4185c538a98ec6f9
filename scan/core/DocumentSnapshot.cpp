#include "DocumentSnapshot.h"

#include "scan/core/ThreadPolicy.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace {

// What a reader of the snapshot has read so far, and the pieces composed ahead of it.
struct Reading {
    PieceTree pieces;
    const ThreadPolicy* threads;
    qint64 offset = 0;  // where the next piece to compose starts
    std::deque<QByteArray> ready;

    // Composes the next pieces, several at once on helpers when much is left, so that a save
    // waits on the drive rather than on the composing.
    void composeAhead() {
        const qint64 left = pieces.counts().bytes - offset;
        const int count = std::clamp(threads->findParts(left), 1, ThreadPolicy::maxHelpers);
        std::vector<QByteArray> batch(static_cast<std::size_t>(count));
        const qint64 start = offset;
        threads->runParts("report-save", count, [&](int part) {
            pieces.read(start + part * DocumentSnapshot::bytesPerPiece,
                        DocumentSnapshot::bytesPerPiece, batch[std::size_t(part)]);
        });
        for (QByteArray& piece : batch) {
            offset += piece.size();
            if (!piece.isEmpty())
                ready.push_back(std::move(piece));
        }
    }
};

}  // namespace

std::function<QByteArray()> DocumentSnapshot::pieces() const {
    auto reading = std::make_shared<Reading>(Reading{m_pieces, &ThreadPolicy::standard()});
    return [reading] {
        if (reading->ready.empty())
            reading->composeAhead();
        if (reading->ready.empty())
            return QByteArray();
        QByteArray piece = std::move(reading->ready.front());
        reading->ready.pop_front();
        return piece;
    };
}
