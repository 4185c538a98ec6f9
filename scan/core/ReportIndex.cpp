/*
 * Measures a report's lines in parallel and keeps, for each group of nodesPerMark nodes, the byte
 * and UTF-16 offsets where the group starts. The constructor fills both tables with group lengths
 * and then sums them; the lookups are binary searches that return a group's number.
 */
#include "ReportIndex.h"

#include "scan/core/ReportLines.h"
#include "scan/core/ThreadPolicy.h"
#include "scan/core/Utf8Units.h"

#include <algorithm>

namespace {

// With starts {0, 100, 250}, offset 99 gives 0, 100 gives 1, and 250 or more still gives 1; a
// negative offset gives 0.
std::size_t lastAtOrBefore(const std::vector<qint64>& starts, qint64 offset) {
    // starts[0] is 0; the end mark is left out, so a search past the end lands on the last line.
    const auto end = starts.end() - 1;
    const auto after = std::upper_bound(starts.begin(), end, offset);
    return std::size_t(std::max<std::ptrdiff_t>(after - starts.begin() - 1, 0));
}

}  // namespace

ReportIndex::ReportIndex(const FolderTree& tree, const ThreadPolicy& threads) {
    const std::uint64_t count = tree.count();
    const std::size_t marks = std::size_t((count + nodesPerMark - 1) / nodesPerMark);
    // Each entry first holds the length of its mark's lines, then the sum of those before it.
    m_bytes.assign(marks + 1, 0);
    m_utf16.assign(marks + 1, 0);
    const auto parts = std::size_t(std::max(threads.sizingParts(count), 1));
    threads.runParts("report-index", int(parts), [&](int part) {
        ReportLines lines(tree);
        // The parts' ranges meet without overlapping, so no two write the same entry: 10 marks in
        // 4 parts split at 2, 5 and 7.
        const std::size_t firstMark = marks * std::size_t(part) / parts;
        const std::size_t lastMark = marks * std::size_t(part + 1) / parts;
        for (std::size_t mark = firstMark; mark < lastMark; ++mark) {
            const FolderTree::Node first = firstNodeOf(mark);
            const auto last = FolderTree::Node(
                std::min<std::uint64_t>(std::uint64_t(first) + nodesPerMark, count + 1));
            qint64 bytes = 0;
            qint64 utf16 = 0;
            for (FolderTree::Node node = first; node < last; ++node) {
                const QByteArrayView line = lines.line(node);
                bytes += line.size() + 1;
                utf16 += Utf8Units::utf16Units(line.data(), line.size()) + 1;
            }
            m_bytes[mark + 1] = bytes;
            m_utf16[mark + 1] = utf16;
        }
    });
    // The sums need every part's lengths, so they wait until the parts have run: lengths 40 and 60
    // become {0, 40, 100}.
    for (std::size_t i = 1; i <= marks; ++i) {
        m_bytes[i] += m_bytes[i - 1];
        m_utf16[i] += m_utf16[i - 1];
    }
}

std::size_t ReportIndex::markAtByte(qint64 offset) const {
    return lastAtOrBefore(m_bytes, offset);
}

std::size_t ReportIndex::markAtUtf16(qint64 offset) const {
    return lastAtOrBefore(m_utf16, offset);
}
