#pragma once

#include "scan/core/FolderTree.h"
#include "scan/core/ReportSpelling.h"

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

// The node lines of a results report, worked out one node at a time: a node's line is its full
// path with every doubled backslash made single (makev), without the line feed. The nodes may
// come in any order, but in node order of a depth-first tree (as the walk builds it) the path of
// the node before is mostly the start of the next one and nothing is looked up; elsewhere the
// parent's path is rebuilt from its root. Each instance keeps its own path, so that several
// threads can each work on a range of nodes with one of their own.
//
// In the host's spelling a line is the node's host path instead: the host folder the root's text
// names, then the host names below it joined by "/", byte for byte.
class ReportLines {
public:
    explicit ReportLines(const FolderTree& tree, ReportSpelling spelling = ReportSpelling::Windows)
        : m_tree(tree),
          m_spelling(spelling),
          m_separator(spelling == ReportSpelling::Host ? '/' : '\\') {}

    // The line of node, valid until the next call.
    [[nodiscard]] QByteArrayView line(FolderTree::Node node);

private:
    struct Open {
        FolderTree::Node node;
        qsizetype childStart;  // the length of m_path at which the node's children begin
    };

    void startRoot(FolderTree::Node root);
    void startHostRoot(FolderTree::Node root);
    void rebuildFrom(FolderTree::Node parent);
    void appendName(FolderTree::Node node);

    const FolderTree& m_tree;
    const ReportSpelling m_spelling;
    const char m_separator;
    std::vector<Open> m_open;  // the folders from a root down to the last node's parent
    QByteArray m_path;         // the last node's line; the open folders' prefixes start it
    QByteArray m_rootLine;
    FolderTree::Node m_lastFolder = 0;  // the last node, when it was a folder not opened yet
};
