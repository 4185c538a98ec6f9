#pragma once

#include "scan/core/FolderTree.h"
#include "scan/core/ReportSpelling.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ReportLines;
class ThreadPolicy;

// The node lines of a results report composed on worker threads a few pieces ahead of the one
// reader, and handed to it in node order: each piece holds the lines (line feeds included) of a
// run of consecutive nodes. The pieces are composed into a fixed ring of buffers that keep their
// memory from piece to piece, so the memory taken stays small and steady whatever the size of
// the report. The workers read the tree only; it must not change while they run. When the host
// gives no worker thread at all, the reader composes each piece itself as it asks for it.
class ReportPieces {
public:
    struct Piece {
        FolderTree::Node first = 0;  // the nodes [first, last)
        FolderTree::Node last = 0;
        std::string bytes;
    };

    static constexpr FolderTree::Node nodesPerPiece = 1024;

    // Starts the workers the policy gives for composing (as many as the host gives) on the
    // nodes 1 .. tree.count(), their lines in the given spelling.
    ReportPieces(const FolderTree& tree, const ThreadPolicy& threads,
                 ReportSpelling spelling = ReportSpelling::Windows);
    // Stops the workers and waits for them.
    ~ReportPieces();
    ReportPieces(const ReportPieces&) = delete;
    ReportPieces& operator=(const ReportPieces&) = delete;

    // Waits for the next piece in node order; nullptr once every piece was read. The piece stays
    // valid until the next call. A failure of a worker (out of memory) is thrown here.
    [[nodiscard]] const Piece* next();

private:
    struct Slot {
        Piece piece;
        bool ready = false;
    };

    void work();
    void composePieces(ReportLines& lines);
    void compose(std::size_t number, Piece& piece, ReportLines& lines) const;
    void stop();

    const FolderTree& m_tree;
    const ReportSpelling m_spelling;
    const FolderTree::Node m_count;
    const std::size_t m_pieces;

    std::mutex m_lock;
    std::condition_variable m_slotFreed;   // workers wait for a slot to compose into
    std::condition_variable m_pieceReady;  // the reader waits for its next piece
    std::vector<Slot> m_slots;             // piece k is composed in slot k % size
    std::size_t m_claimed = 0;             // pieces given to workers
    std::size_t m_read = 0;                // pieces handed to the reader
    std::size_t m_freed = 0;               // pieces whose slots may take another
    int m_idleWorkers = 0;                 // workers waiting for a slot
    bool m_readerWaiting = false;          // the reader waits for a piece
    bool m_stopping = false;
    std::exception_ptr m_failure;
    std::unique_ptr<ReportLines> m_readerLines;  // composing on the reader's thread
    std::vector<std::thread> m_workers;
};
