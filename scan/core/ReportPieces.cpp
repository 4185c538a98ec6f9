#include "ReportPieces.h"

#include "scan/core/ReportLines.h"
#include "scan/core/ThreadPolicy.h"

#include <algorithm>

ReportPieces::ReportPieces(const FolderTree& tree, const ThreadPolicy& threads,
                           ReportSpelling spelling)
    : m_tree(tree),
      m_spelling(spelling),
      m_count(tree.count()),
      m_pieces((std::size_t(m_count) + nodesPerPiece - 1) / nodesPerPiece) {
    const std::size_t workers =
        std::min(std::size_t(std::max(threads.composers(), 1)), std::max<std::size_t>(m_pieces, 1));
    m_slots.resize(2 * workers);
    m_workers = threads.startHelpers("report-pieces", int(workers), [this](int) { work(); });
}

ReportPieces::~ReportPieces() {
    stop();
}

void ReportPieces::stop() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
    }
    m_slotFreed.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
}

const ReportPieces::Piece* ReportPieces::next() {
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_freed < m_read) {
        // The reader is done with the piece it had: its slot takes another.
        m_slots[m_freed % m_slots.size()].ready = false;
        ++m_freed;
    }
    if (m_read == m_pieces)
        return nullptr;
    // A worker composes a piece in a fraction of the time the reader takes to use one, and a
    // wake-up costs the reader tens of microseconds on a virtual machine: so one worker is woken
    // once half the ring is free and fills it again in one go, or when the reader would wait.
    const std::size_t freeSlots = m_freed + m_slots.size() - m_claimed;
    const bool readerWouldWait = m_claimed <= m_read;
    if (m_idleWorkers > 0 && m_claimed < m_pieces &&
        (2 * freeSlots >= m_slots.size() || readerWouldWait))
        m_slotFreed.notify_one();
    if (m_workers.empty()) {
        lock.unlock();
        if (!m_readerLines)
            m_readerLines = std::make_unique<ReportLines>(m_tree, m_spelling);
        Piece& piece = m_slots[0].piece;
        compose(m_read++, piece, *m_readerLines);
        return &piece;
    }
    Slot& slot = m_slots[m_read % m_slots.size()];
    m_readerWaiting = true;
    m_pieceReady.wait(lock, [&] { return slot.ready || m_failure; });
    m_readerWaiting = false;
    if (m_failure)
        std::rethrow_exception(m_failure);
    ++m_read;
    return &slot.piece;
}

void ReportPieces::work() {
    try {
        ReportLines lines(m_tree, m_spelling);
        composePieces(lines);
    } catch (...) {
        // Out of memory, most likely: the reader gets it at its next piece.
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_failure)
            m_failure = std::current_exception();
        m_pieceReady.notify_all();
        m_slotFreed.notify_all();
    }
}

void ReportPieces::composePieces(ReportLines& lines) {
    for (;;) {
        std::size_t number;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            ++m_idleWorkers;
            m_slotFreed.wait(lock, [&] {
                return m_stopping || m_failure || m_claimed == m_pieces ||
                       m_claimed < m_freed + m_slots.size();
            });
            --m_idleWorkers;
            if (m_stopping || m_failure || m_claimed == m_pieces)
                return;
            number = m_claimed++;
        }
        // Only this worker touches the slot until it is marked ready.
        Slot& slot = m_slots[number % m_slots.size()];
        compose(number, slot.piece, lines);
        bool readerWaiting = false;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            slot.ready = true;
            readerWaiting = m_readerWaiting;
        }
        // The reader waits for one piece only; whichever became ready, it checks its own.
        if (readerWaiting)
            m_pieceReady.notify_one();
    }
}

void ReportPieces::compose(std::size_t number, Piece& piece, ReportLines& lines) const {
    piece.first = FolderTree::Node(number * nodesPerPiece + 1);
    piece.last = FolderTree::Node(
        std::min<std::size_t>(std::size_t(piece.first) + nodesPerPiece, std::size_t(m_count) + 1));
    piece.bytes.clear();  // keeps its memory for the next piece
    for (FolderTree::Node node = piece.first; node < piece.last; ++node) {
        const QByteArrayView line = lines.line(node);
        piece.bytes.append(line.data(), std::size_t(line.size()));
        piece.bytes += '\n';
    }
}
