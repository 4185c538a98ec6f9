#include "DocumentFind.h"

#include "scan/core/ThreadPolicy.h"

#include <algorithm>
#include <vector>

namespace {
QByteArray foldAscii(QByteArray text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return text;
}
}  // namespace

DocumentFind::DocumentFind(PieceTree text, QByteArray needle, Case matchCase,
                           const ThreadPolicy& threads)
    : m_threads(&threads),
      m_text(std::move(text)),
      m_needle(matchCase == Case::Insensitive ? foldAscii(std::move(needle)) : std::move(needle)),
      m_case(matchCase) {}

QByteArray DocumentFind::read(qint64 from, qint64 length) const {
    QByteArray bytes;
    m_text.read(from, length, bytes);
    return m_case == Case::Insensitive ? foldAscii(std::move(bytes)) : bytes;
}

std::optional<DocumentFind::Match> DocumentFind::findIn(qint64 from, qint64 to, Direction direction,
                                                        const std::atomic<bool>& stop) const {
    // Big ranges are searched in parts at once, one a helper; the match nearest to the range's
    // start (or its end, backwards) wins, and a part gives up once one nearer has found one.
    const int parts = std::max(m_threads->findParts(std::max<qint64>(to - from, 0)), 1);
    if (parts == 1)
        return findInPart(from, to, direction, [&stop] { return stop.load(); });
    const bool forward = direction == Direction::Forward;
    std::vector<std::optional<Match>> found(static_cast<std::size_t>(parts));
    std::atomic<int> nearest{forward ? parts : -1};
    m_threads->runParts("report-find", parts, [&](int part) {
        const qint64 start = from + (to - from) * part / parts;
        const qint64 end = from + (to - from) * (part + 1) / parts;
        const auto giveUp = [&] {
            const int best = nearest.load(std::memory_order_relaxed);
            return stop.load(std::memory_order_relaxed) || (forward ? best < part : best > part);
        };
        found[std::size_t(part)] = findInPart(start, end, direction, giveUp);
        if (!found[std::size_t(part)])
            return;
        int best = nearest.load();
        while ((forward ? part < best : part > best) &&
               !nearest.compare_exchange_weak(best, part)) {
        }
    });
    const int best = nearest.load();
    if (stop.load() || best < 0 || best >= parts)
        return std::nullopt;
    return found[std::size_t(best)];
}

std::optional<DocumentFind::Match> DocumentFind::findInPart(
    qint64 from, qint64 to, Direction direction, const std::function<bool()>& giveUp) const {
    const qint64 overlap = m_needle.size() - 1;
    if (direction == Direction::Forward) {
        for (qint64 start = from; start < to; start += chunkBytes) {
            if (giveUp())
                return std::nullopt;
            const qint64 starts = std::min(chunkBytes, to - start);
            const QByteArray bytes = read(start, starts + overlap);
            const qsizetype at = bytes.indexOf(m_needle);
            if (at >= 0 && at < starts)
                return Match{start + at, start + at + m_needle.size()};
        }
        return std::nullopt;
    }
    for (qint64 end = to; end > from; end -= chunkBytes) {
        if (giveUp())
            return std::nullopt;
        const qint64 start = std::max(from, end - chunkBytes);
        const QByteArray bytes = read(start, end - start + overlap);
        const qsizetype at = bytes.lastIndexOf(m_needle, end - start - 1);
        if (at >= 0)
            return Match{start + at, start + at + m_needle.size()};
    }
    return std::nullopt;
}

std::optional<DocumentFind::Match> DocumentFind::find(qint64 from, Direction direction,
                                                      const std::atomic<bool>& stop) const {
    const qint64 length = m_text.counts().bytes;
    if (m_needle.isEmpty() || m_needle.size() > length)
        return std::nullopt;
    from = std::clamp<qint64>(from, 0, length);
    if (direction == Direction::Forward) {
        if (auto match = findIn(from, length, direction, stop))
            return match;
        return findIn(0, from, direction, stop);
    }
    // Backward: a match that ends at or before `from` starts before from - needle + 1.
    const qint64 lastStart = from - m_needle.size() + 1;
    if (auto match = findIn(0, std::max<qint64>(lastStart, 0), direction, stop))
        return match;
    return findIn(std::max<qint64>(lastStart, 0), length, direction, stop);
}
