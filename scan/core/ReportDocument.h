#pragma once

#include "scan/core/AddedText.h"
#include "scan/core/PieceTree.h"
#include "scan/core/TextSnapshot.h"

#include <QByteArray>
#include <QByteArrayView>
#include <memory>
#include <optional>
#include <vector>

// The text of the results box: a results report (composed on demand from its folder tree) or a
// text assigned from code, and the user's edits over it as pieces, with undo and redo. Every
// place is a byte offset into the UTF-8 text on a character boundary; lines are counted from 0
// and a text of n line feeds has n + 1 lines. An edit costs memory for what it adds and a
// logarithmic number of tree nodes, whatever the size of the text. Used from one thread; its
// snapshots may be read from any.
class ReportDocument {
public:
    // What an edit, an undo or a redo did: at `position`, `removed` bytes went and `added`
    // bytes came in their place.
    struct Change {
        qint64 position = 0;
        qint64 removed = 0;
        qint64 added = 0;
    };
    // Typed text joins the typing just before it (when it follows it) into one undo step.
    enum class Typing { No, Yes };

    ReportDocument() = default;

    // Replace the whole text; neither can be undone, and the undo history goes.
    void assign(std::shared_ptr<const ReportText> report);
    void assign(QByteArrayView utf8);

    [[nodiscard]] Piece::Counts counts() const { return m_text.counts(); }
    [[nodiscard]] qint64 length() const { return m_text.counts().bytes; }
    [[nodiscard]] bool isEmpty() const { return length() == 0; }
    [[nodiscard]] qint64 lineCount() const { return m_text.counts().lineFeeds + 1; }
    [[nodiscard]] ReportText::Position atByte(qint64 byte) const { return m_text.atByte(byte); }
    [[nodiscard]] ReportText::Position atUtf16(qint64 utf16) const { return m_text.atUtf16(utf16); }
    [[nodiscard]] ReportText::Position lineStart(qint64 line) const {
        return m_text.lineStart(line);
    }
    // The end of a line, before its line feed.
    [[nodiscard]] qint64 lineEnd(qint64 line) const;
    [[nodiscard]] QByteArray text(qint64 offset, qint64 length) const;
    // A line without its line feed.
    [[nodiscard]] QByteArray line(qint64 line) const;
    // The report the text started from, when it did.
    [[nodiscard]] const std::shared_ptr<const ReportText>& report() const {
        return m_text.original();
    }
    // Counts every change, assignments included.
    [[nodiscard]] quint64 revision() const { return m_revision; }

    Change insert(qint64 position, QByteArrayView utf8, Typing typing = Typing::No);
    Change remove(qint64 position, qint64 length);
    Change replace(qint64 position, qint64 length, QByteArrayView utf8, Typing typing = Typing::No);
    // Moves the text [from, from + length) to `to` (a place in the text as it is before the move),
    // in one undo step; the change covers both places. A place within the text moved, or at
    // either of its ends, changes nothing.
    Change move(qint64 from, qint64 length, qint64 to);

    [[nodiscard]] bool canUndo() const { return !m_undo.empty(); }
    [[nodiscard]] bool canRedo() const { return !m_redo.empty(); }
    // What the undo or redo changed; nothing when there was nothing to do.
    std::optional<Change> undo();
    std::optional<Change> redo();
    // Typing from now on starts an undo step of its own (the caret was moved).
    void breakTyping();

    // The text as it is now, for a reader on any thread.
    [[nodiscard]] SharedTextSnapshot snapshot() const;
    [[nodiscard]] const PieceTree& pieces() const { return m_text; }

private:
    struct Step {
        PieceTree before;
        PieceTree after;
        Change change;
        bool typing = false;
    };

    enum class Direction { Back, Forward };

    void reset(PieceTree text);
    // Makes `after` the text, an undo step of its own.
    Change record(PieceTree after, const Change& change, bool typed);
    // Undoes (back) or redoes the last step of `from` and moves it onto `to`.
    std::optional<Change> moveStep(std::vector<Step>& from, std::vector<Step>& to,
                                   Direction direction);

    PieceTree m_text;
    AddedText m_added;
    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
    quint64 m_revision = 0;
};
