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
    // Pieces handed out, kept shared until their reader lets them go: their memory, faulted in
    // already, takes the next pieces (a save would otherwise touch as much fresh memory as it
    // writes).
    std::deque<QByteArray> handedOut;
    std::vector<QByteArray> spare;

    void takeBackFreed() {
        for (auto it = handedOut.begin(); it != handedOut.end();) {
            if (it->isDetached()) {
                it->resize(0);  // keeps its memory
                spare.push_back(std::move(*it));
                it = handedOut.erase(it);
            } else {
                ++it;
            }
        }
    }

    QByteArray next() {
        takeBackFreed();
        if (ready.empty())
            composeAhead();
        if (ready.empty())
            return {};
        QByteArray piece = std::move(ready.front());
        ready.pop_front();
        handedOut.push_back(piece);
        return piece;
    }

    // Composes the next pieces, several at once on helpers when much is left, so that a save
    // waits on the drive rather than on the composing.
    void composeAhead() {
        const qint64 left = pieces.counts().bytes - offset;
        const int count = std::clamp(threads->findParts(left), 1, ThreadPolicy::maxHelpers);
        std::vector<QByteArray> batch(static_cast<std::size_t>(count));
        for (QByteArray& piece : batch) {
            if (spare.empty())
                break;
            piece = std::move(spare.back());
            spare.pop_back();
        }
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
    return [reading] { return reading->next(); };
}
