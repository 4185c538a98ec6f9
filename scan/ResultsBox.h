#pragma once

#include "scan/core/TextPieces.h"
#include "scan/core/TextSnapshot.h"

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

// The results box: an editable, unwrapped text box that holds a report of any size. Built on
// Scintilla because a million-line report must load in well under a second; the text lives in
// the editor as UTF-8 and is handed out without a copy into QString. `changed` is emitted on
// every change of the text, whatever made it (typing, input method, paste, cut, drop, the
// context menu, undo, redo, and every assignment from code, also an empty one to an empty box).
//
// The box's document keeps 64-bit positions, so texts past 2 GiB show and read back right; each
// assignment gets a document of its own made exactly as long as the text, so the text is never
// moved or held twice while it arrives, and the memory of the text before goes back at once.
//
// The editor's own modification notices are switched off: QScintilla turns each of them into
// text and character offsets counted from the start of the document, which costs most of a
// second per keystroke at the end of a big report. Instead every edit path checks afterwards
// whether the document moved away from the state last reported.
class ResultsBox : public QsciScintilla {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResultsBox)

public:
    explicit ResultsBox(QWidget* parent = nullptr);
    ~ResultsBox() override;

    // Replaces the whole text in one assignment; not undoable.
    void assign(const QByteArray& utf8);
    void assign(const QString& text) { assign(text.toUtf8()); }
    // The same for a text of exactly `length` bytes that `write` hands over in pieces: the box
    // shows nothing of it until all has arrived, then changes once. When write throws, the box
    // keeps the text it had, and the failure goes on to the caller. `lineFeeds` says about how
    // many line feeds the text holds (a hint: any number gives the same text).
    void assign(qint64 length, qint64 lineFeeds, const TextWriter& write);
    // The same, asking for the length only once the new document has room for the lines, so
    // that it can be worked out meanwhile. A length that throws is a failed assignment too.
    void assign(const TextLength& length, qint64 lineFeeds, const TextWriter& write);

    // The text as UTF-8, copied from the editor's buffer.
    [[nodiscard]] QByteArray bytes() const;
    // The text as UTF-8 in the editor's own buffer, without a copy; valid until the box next
    // changes.
    [[nodiscard]] QByteArrayView view() const;
    // The text as it is now, for a reader on another thread (a save): a copy of its own.
    [[nodiscard]] SharedTextSnapshot snapshot() const;
    [[nodiscard]] qint64 length() const;
    // The font the text is drawn in: the editor's first style, which is the only one the text
    // uses (the widget's own font where the editor names none).
    [[nodiscard]] QFont textFont() const;
    [[nodiscard]] bool isEmpty() const;
    // The zero-based number of the line that holds the position at the end of the text.
    [[nodiscard]] qint64 lastLineNumber() const;

    // Edits from code, each followed by the change check.
    void append(const QString& text) override;
    void clear() override;
    void cut() override;
    void insert(const QString& text) override;
    void insertAt(const QString& text, int line, int index) override;
    void paste() override;
    void redo() override;
    void removeSelectedText() override;
    void replaceSelectedText(const QString& text) override;
    void setText(const QString& text) override;
    void undo() override;

signals:
    void changed();
    // Emitted every few milliseconds while an assignment makes room for a report of millions
    // of lines, which takes the box most of a second: the window may repaint meanwhile.
    void working();

protected:
    // Edits by the user, each followed by the change check.
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The viewport's paint; it has the horizontal scroll bar fitted to the lines in view.
    void paintEvent(QPaintEvent* event) override;
    // Tab and Shift+Tab move the focus on, as from every other control: a report holds no tabs
    // typed by a slip, and a keyboard user is not trapped in the box.
    bool focusNextPrevChild(bool next) override;
    // The desktop's colours, followed when they change.
    void changeEvent(QEvent* event) override;

private:
    void followPalette();
    void showStandInMarks();
    // Puts a new, empty document into the editor; the one before goes (unless someone holds
    // it). With many lineFeeds to come, its index of line starts gets room for them first, and
    // one line feed is left in it for that: the text goes in front of it and it is taken out at
    // the end. Returns how many line feeds it left (0 or 1).
    long useNewDocument(qint64 lineFeeds);
    // Has the editor take `capacity` bytes for the text at once.
    void allocateText(qint64 capacity);
    // Emits `changed` when the text differs from the state last reported (the save point).
    void reportIfChanged();
    // Sizes the horizontal scroll range to the widest line in view, so that the scroll bar shows
    // exactly while a line in view is wider than the box (the box does not wrap).
    void fitScrollWidth();
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;

    bool m_fitPending = false;
};
