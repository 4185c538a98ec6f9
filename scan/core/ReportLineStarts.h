#pragma once

#include "scan/core/FolderTree.h"
#include "scan/core/ReportIndex.h"

#include <array>
#include <memory>
#include <mutex>

// The line starts of every node within a few index marks, kept for the marks read last: the
// box reads the lines in view, a screen reader or a find the lines around one place, so most
// places fall in a mark whose lines were composed a moment before, and are then found without
// composing a line. Safe to use from any thread.
class ReportLineStarts {
public:
    // The starts of the lines of a mark's nodes, from the start of the first node line: entry k
    // for node firstNodeOf(mark) + k, entry `count` for the end of the mark's last line.
    struct Starts {
        std::size_t count = 0;
        std::array<qint64, ReportIndex::nodesPerMark + 1> bytes{};
        std::array<qint64, ReportIndex::nodesPerMark + 1> utf16{};
    };

    ReportLineStarts(const FolderTree& tree, const ReportIndex& index)
        : m_tree(tree), m_index(index) {}

    [[nodiscard]] std::shared_ptr<const Starts> of(std::size_t mark) const;

private:
    static constexpr std::size_t kept = 16;
    struct Entry {
        std::size_t mark = 0;
        std::uint64_t used = 0;  // when last asked for: the one asked for longest ago goes
        std::shared_ptr<const Starts> starts;
    };

    [[nodiscard]] std::shared_ptr<const Starts> compose(std::size_t mark) const;

    const FolderTree& m_tree;
    const ReportIndex& m_index;
    mutable std::mutex m_lock;
    mutable std::array<Entry, kept> m_entries;
    mutable std::uint64_t m_clock = 0;
};
