#pragma once

#include "scan/core/PieceTree.h"
#include "scan/core/ThreadPolicy.h"

#include <QByteArray>
#include <atomic>
#include <functional>
#include <optional>

// Looks for a text in a document's text (a piece tree, read a megabyte at a time), from a place
// on forwards or backwards, going round past the end (or the start) back to where it began.
// Letters of ASCII may be matched in either case; other characters as they are.
class DocumentFind {
public:
    enum class Direction { Forward, Backward };
    enum class Case { Sensitive, Insensitive };
    struct Match {
        qint64 start = 0;
        qint64 end = 0;
    };

    // Big texts are searched in parts on helpers as threads gives them.
    DocumentFind(PieceTree text, QByteArray needle, Case matchCase,
                 const ThreadPolicy& threads = ThreadPolicy::standard());

    // The first match that starts at or after `from` (forward) or ends at or before it
    // (backward), else the first from the other end; nothing when the text does not hold it or
    // `stop` was set meanwhile (it is read between megabytes).
    [[nodiscard]] std::optional<Match> find(qint64 from, Direction direction,
                                            const std::atomic<bool>& stop) const;

private:
    static constexpr qint64 chunkBytes = qint64(1) << 20;

    // The first match starting in [from, to), or the last when backward.
    [[nodiscard]] std::optional<Match> findIn(qint64 from, qint64 to, Direction direction,
                                              const std::atomic<bool>& stop) const;
    [[nodiscard]] std::optional<Match> findInPart(qint64 from, qint64 to, Direction direction,
                                                  const std::function<bool()>& giveUp) const;
    [[nodiscard]] QByteArray read(qint64 from, qint64 length) const;

    const ThreadPolicy* m_threads;
    PieceTree m_text;
    QByteArray m_needle;
    Case m_case;
};
