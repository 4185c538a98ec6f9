/*
 * Finds where the lines of one index mark start, through a small cache shared by every caller. A
 * request searches the cache under the lock; on a miss it composes the mark's lines and puts the
 * result in place of the entry used longest ago. Results are handed out as shared pointers, so a
 * replaced entry lives on for whoever still holds it.
 */
#include "ReportLineStarts.h"

#include "scan/core/ReportLines.h"
#include "scan/core/Utf8Units.h"

#include <algorithm>

std::shared_ptr<const ReportLineStarts::Starts> ReportLineStarts::of(std::size_t mark) const {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (Entry& entry : m_entries) {
            if (entry.starts && entry.mark == mark) {
                entry.used = ++m_clock;
                return entry.starts;
            }
        }
    }
    // Composed outside the lock: another reader may compose the same mark meanwhile, which
    // gives the same starts.
    std::shared_ptr<const Starts> starts = compose(mark);
    std::lock_guard<std::mutex> lock(m_lock);
    // The clock is raised before it is stored, so a filled entry has used >= 1 and the unfilled
    // ones, still at 0, are taken first.
    Entry& oldest =
        *std::min_element(m_entries.begin(), m_entries.end(),
                          [](const Entry& a, const Entry& b) { return a.used < b.used; });
    oldest = Entry{mark, ++m_clock, starts};
    return starts;
}

std::shared_ptr<const ReportLineStarts::Starts> ReportLineStarts::compose(std::size_t mark) const {
    auto starts = std::make_shared<Starts>();
    const FolderTree::Node first = ReportIndex::firstNodeOf(mark);
    // The last mark may be short: with 100 nodes, mark 1 covers [65, 101) and count becomes 36.
    const auto last = FolderTree::Node(std::min<std::uint64_t>(
        std::uint64_t(first) + ReportIndex::nodesPerMark, std::uint64_t(m_tree.count()) + 1));
    const ReportIndex::Mark at = m_index.mark(mark);
    starts->bytes[0] = at.bytes;
    starts->utf16[0] = at.utf16;
    ReportLines lines(m_tree);
    std::size_t k = 0;
    for (FolderTree::Node node = first; node < last; ++node, ++k) {
        const QByteArrayView text = lines.line(node);
        starts->bytes[k + 1] = starts->bytes[k] + text.size() + 1;
        starts->utf16[k + 1] =
            starts->utf16[k] + Utf8Units::utf16Units(text.data(), text.size()) + 1;
    }
    starts->count = k;
    return starts;
}
