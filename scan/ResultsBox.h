#pragma once

#include <Qsci/qsciscintilla.h>

#include <QByteArray>

// The results box: an editable, unwrapped text box that holds a report of any size. Built on
// Scintilla because a million-line report must load in well under a second; the text lives in
// the editor as UTF-8 and is handed out without a copy into QString. `changed` is emitted on
// every change of the text, whatever made it (typing, input method, paste, cut, drop, the
// context menu, undo, redo, and every assignment from code, also an empty one to an empty box).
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

    // The text as UTF-8, straight from the editor's buffer.
    [[nodiscard]] QByteArray bytes() const;
    [[nodiscard]] bool isEmpty() const;
    // The zero-based number of the line that holds the position at the end of the text.
    [[nodiscard]] int lastLineNumber() const;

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

protected:
    // Edits by the user, each followed by the change check.
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Installs the light accessibility factory (once, before any editor exists).
    static void installAccessibility();
    // Emits `changed` when the text differs from the state last reported (the save point).
    void reportIfChanged();
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
};
