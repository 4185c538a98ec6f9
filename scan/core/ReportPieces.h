#pragma once

#include "scan/core/ComposeRing.h"
#include "scan/core/FolderTree.h"
#include "scan/core/ReportSpelling.h"

#include <string>

class ThreadPolicy;

// The node lines of a results report composed on worker threads a few pieces ahead of the one
// reader, and handed to it in node order (ComposeRing): each piece holds the lines (line feeds
// included) of a run of consecutive nodes. The workers read the tree only; it must not change
// while they run.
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

    // Waits for the next piece in node order; nullptr once every piece was read. The piece stays
    // valid until the next call. A failure of a worker (out of memory) is thrown here.
    [[nodiscard]] const Piece* next() { return m_ring.next(); }

private:
    ComposeRing<Piece> m_ring;
};
