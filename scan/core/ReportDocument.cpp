/*
 * Holds the current text as one immutable PieceTree and edits it by putting another tree in its
 * place. Insertions, removals and replacements all pass through replace, which clamps the range
 * and then either extends the last typing step or calls record; move builds its tree itself and
 * calls record too. Each undo step keeps the trees before and after it, so undo and redo only swap
 * trees and pass the step between the two stacks. The revision goes up with each new text, but not
 * for an edit that changes nothing.
 */
#include "ReportDocument.h"

#include "scan/core/DocumentSnapshot.h"

#include <algorithm>

void ReportDocument::reset(PieceTree text) {
    m_text = std::move(text);
    m_undo.clear();
    m_redo.clear();
    m_added.startNewBlock();
    ++m_revision;
}

void ReportDocument::assign(std::shared_ptr<const ReportText> report) {
    reset(PieceTree(std::move(report)));
}

void ReportDocument::assign(QByteArrayView utf8) {
    PieceTree text;
    // The bytes are added before reset starts a new block; the piece shares ownership of the block
    // it lies in, so the text outlives that switch.
    if (!utf8.isEmpty())
        text = text.inserted(0, Piece::added(m_added.add(utf8.data(), utf8.size()), utf8.size()));
    reset(std::move(text));
}

qint64 ReportDocument::lineEnd(qint64 line) const {
    if (line + 1 >= lineCount())
        return length();
    return m_text.lineStart(line + 1).byte - 1;
}

QByteArray ReportDocument::text(qint64 offset, qint64 length) const {
    QByteArray out;
    m_text.read(offset, length, out);
    return out;
}

QByteArray ReportDocument::line(qint64 line) const {
    if (line < 0 || line >= lineCount())
        return {};
    const qint64 start = m_text.lineStart(line).byte;
    return text(start, lineEnd(line) - start);
}

ReportDocument::Change ReportDocument::insert(qint64 position, QByteArrayView utf8, Typing typing) {
    return replace(position, 0, utf8, typing);
}

ReportDocument::Change ReportDocument::remove(qint64 position, qint64 length) {
    return replace(position, length, {});
}

ReportDocument::Change ReportDocument::replace(qint64 position, qint64 length, QByteArrayView utf8,
                                               Typing typing) {
    position = std::clamp<qint64>(position, 0, this->length());
    length = std::clamp<qint64>(length, 0, this->length() - position);
    const Change change{position, length, utf8.size()};
    if (length == 0 && utf8.isEmpty())
        return change;
    PieceTree after = m_text.removed(position, length);
    if (!utf8.isEmpty())
        after = after.inserted(position,
                               Piece::added(m_added.add(utf8.data(), utf8.size()), utf8.size()));
    const bool typed = typing == Typing::Yes;
    Step* last = m_undo.empty() ? nullptr : &m_undo.back();
    // Typing "a" at 5 and then "b" at 6 meets 5 + 1 == 6 and leaves one step {5, 0, 2}. Its before
    // tree stays, so one undo takes back the whole run, while the caller gets only this edit's
    // change, {6, 0, 1}.
    if (typed && length == 0 && last != nullptr && last->typing &&
        last->change.position + last->change.added == position) {
        m_redo.clear();
        last->after = after;
        last->change.added += utf8.size();
        m_text = std::move(after);
        ++m_revision;
        return change;
    }
    return record(std::move(after), change, typed);
}

ReportDocument::Change ReportDocument::move(qint64 from, qint64 length, qint64 to) {
    from = std::clamp<qint64>(from, 0, this->length());
    length = std::clamp<qint64>(length, 0, this->length() - from);
    to = std::clamp<qint64>(to, 0, this->length());
    if (length == 0 || (to >= from && to <= from + length))
        return Change{to, 0, 0};
    const QByteArray moved = text(from, length);
    // The target is counted after the removal. Moving 2 bytes from 1 to 5 in "abcdef" inserts "bc"
    // at 3 of "adef", giving "adebcf", and reports bytes 1 to 5 as replaced: {1, 4, 4}.
    const qint64 target = to > from ? to - length : to;
    const PieceTree after = m_text.removed(from, length).inserted(
        target, Piece::added(m_added.add(moved.constData(), moved.size()), moved.size()));
    const qint64 start = std::min(from, to);
    const qint64 end = std::max(from + length, to);
    return record(after, Change{start, end - start, end - start}, false);
}

ReportDocument::Change ReportDocument::record(PieceTree after, const Change& change, bool typed) {
    m_redo.clear();
    // The step must take m_text as its before tree ahead of the line that replaces it.
    m_undo.push_back(Step{m_text, after, change, typed});
    m_text = std::move(after);
    ++m_revision;
    return change;
}

std::optional<ReportDocument::Change> ReportDocument::undo() {
    return moveStep(m_undo, m_redo, Direction::Back);
}

std::optional<ReportDocument::Change> ReportDocument::redo() {
    return moveStep(m_redo, m_undo, Direction::Forward);
}

std::optional<ReportDocument::Change> ReportDocument::moveStep(std::vector<Step>& from,
                                                               std::vector<Step>& to,
                                                               Direction direction) {
    if (from.empty())
        return std::nullopt;
    Step step = std::move(from.back());
    from.pop_back();
    const bool back = direction == Direction::Back;
    m_text = back ? step.before : step.after;
    // Undoing swaps the counts: a step {4, 2, 5} is reported as {4, 5, 2}, and as {4, 2, 5} when
    // redone.
    const Change change =
        back ? Change{step.change.position, step.change.added, step.change.removed} : step.change;
    // Typing after an undo or a redo starts a step of its own.
    step.typing = false;
    to.push_back(std::move(step));
    // After an undo the top of m_undo is an older step, which must not take in new typing either.
    breakTyping();
    ++m_revision;
    return change;
}

void ReportDocument::breakTyping() {
    if (!m_undo.empty())
        m_undo.back().typing = false;
}

SharedTextSnapshot ReportDocument::snapshot() const {
    return std::make_shared<DocumentSnapshot>(m_text);
}
