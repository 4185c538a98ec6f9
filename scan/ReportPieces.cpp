#include "ReportPieces.h"

#include "scan/ReportLines.h"

#include <algorithm>

ReportPieces::ReportPieces(const FolderTree& tree, int threads)
    : m_tree(tree),
      m_count(tree.count()),
      m_pieces((std::size_t(m_count) + nodesPerPiece - 1) / nodesPerPiece) {
    const std::size_t workers = std::clamp<std::size_t>(std::size_t(threads), 1, 64);
    m_ahead = std::max<std::size_t>(2 * workers, 4);
    m_ready.resize(m_ahead);
    m_done.assign(m_ahead, false);
    try {
        for (std::size_t i = 0; i < std::min(workers, m_pieces); ++i)
            m_workers.emplace_back([this] { work(); });
    } catch (...) {
        stop();
        throw;
    }
}

ReportPieces::~ReportPieces() {
    stop();
}

void ReportPieces::stop() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
}

bool ReportPieces::next(Piece& piece) {
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_taken == m_pieces)
        return false;
    const std::size_t slot = m_taken % m_ahead;
    m_wake.wait(lock, [&] { return m_done[slot] || m_failure; });
    if (m_failure)
        std::rethrow_exception(m_failure);
    piece = std::move(m_ready[slot]);
    m_ready[slot] = Piece();
    m_done[slot] = false;
    ++m_taken;
    lock.unlock();
    m_wake.notify_all();
    return true;
}

void ReportPieces::work() {
    ReportLines lines(m_tree);
    qsizetype lastSize = 0;
    for (;;) {
        std::size_t number;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_wake.wait(lock, [&] {
                return m_stopping || m_failure || m_claimed == m_pieces ||
                       m_claimed < m_taken + m_ahead;
            });
            if (m_stopping || m_failure || m_claimed == m_pieces)
                return;
            number = m_claimed++;
        }
        Piece piece;
        try {
            piece.first = FolderTree::Node(number * nodesPerPiece + 1);
            piece.last = FolderTree::Node(
                std::min<std::size_t>(std::size_t(piece.first) + nodesPerPiece, m_count + 1ull));
            piece.bytes.reserve(lastSize + lastSize / 8);
            for (FolderTree::Node node = piece.first; node < piece.last; ++node) {
                const QByteArrayView line = lines.line(node);
                piece.bytes.append(line.data(), line.size());
                piece.bytes.append('\n');
            }
            lastSize = piece.bytes.size();
        } catch (...) {
            std::lock_guard<std::mutex> lock(m_lock);
            if (!m_failure)
                m_failure = std::current_exception();
            m_wake.notify_all();
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_lock);
            const std::size_t slot = number % m_ahead;
            m_ready[slot] = std::move(piece);
            m_done[slot] = true;
        }
        m_wake.notify_all();
    }
}
