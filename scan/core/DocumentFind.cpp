#include "DocumentFind.h"

#include <algorithm>

namespace {
QByteArray foldAscii(QByteArray text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return text;
}
}  // namespace

DocumentFind::DocumentFind(PieceTree text, QByteArray needle, Case matchCase)
    : m_text(std::move(text)),
      m_needle(matchCase == Case::Insensitive ? foldAscii(std::move(needle)) : std::move(needle)),
      m_case(matchCase) {}

QByteArray DocumentFind::read(qint64 from, qint64 length) const {
    QByteArray bytes;
    m_text.read(from, length, bytes);
    return m_case == Case::Insensitive ? foldAscii(std::move(bytes)) : bytes;
}

std::optional<DocumentFind::Match> DocumentFind::findIn(qint64 from, qint64 to, Direction direction,
                                                        const std::atomic<bool>& stop) const {
    const qint64 overlap = m_needle.size() - 1;
    if (direction == Direction::Forward) {
        for (qint64 start = from; start < to; start += chunkBytes) {
            if (stop.load(std::memory_order_relaxed))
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
        if (stop.load(std::memory_order_relaxed))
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
