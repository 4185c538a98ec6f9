#pragma once

#include "scan/FolderTree.h"

#include <QByteArray>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// The node lines of a results report composed on worker threads a few pieces ahead of the one
// reader, and handed to it in node order: each piece holds the lines (line feeds included) of a
// run of consecutive nodes. At most `ahead` pieces wait at any time, so the memory they take
// stays small whatever the size of the report. The workers read the tree only; it must not
// change while they run.
class ReportPieces {
public:
    struct Piece {
        FolderTree::Node first = 0;  // the nodes [first, last)
        FolderTree::Node last = 0;
        QByteArray bytes;
    };

    static constexpr FolderTree::Node nodesPerPiece = 4096;

    // Starts `threads` workers (at least one) on the nodes 1 .. tree.count().
    ReportPieces(const FolderTree& tree, int threads);
    // Stops the workers and waits for them.
    ~ReportPieces();
    ReportPieces(const ReportPieces&) = delete;
    ReportPieces& operator=(const ReportPieces&) = delete;

    // Waits for the next piece in node order; false once every piece was taken. A failure of a
    // worker (out of memory) is thrown here.
    [[nodiscard]] bool next(Piece& piece);

private:
    void work();
    void stop();

    const FolderTree& m_tree;
    const FolderTree::Node m_count;
    const std::size_t m_pieces;
    std::size_t m_ahead;

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::size_t m_claimed = 0;  // pieces given to workers
    std::size_t m_taken = 0;    // pieces handed to the reader
    std::vector<Piece> m_ready;  // ring of m_ahead slots, by piece number
    std::vector<bool> m_done;
    bool m_stopping = false;
    std::exception_ptr m_failure;
    std::vector<std::thread> m_workers;
};
