#pragma once

#include <Qsci/qsciscintilla.h>

#include <QByteArray>

// The results box: an editable, unwrapped text box that holds a report of any size. Built on
// Scintilla because a million-line report must load in well under a second; the text lives in
// the editor as UTF-8 and is handed out without a copy into QString. `changed` is emitted on
// every change of the text, whatever made it (typing, paste, cut, drop, undo, redo, and every
// assignment from code, also an empty one to an empty box).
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

    // Installs the light accessibility factory; call before the first box is created.
    static void installAccessibility();

signals:
    void changed();

private:
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
};
