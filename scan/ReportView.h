#pragma once

#include "scan/core/ReportDocument.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <atomic>
#include <memory>

class ReportFindBar;
class ReportLineLayout;
class QMenu;
class QMimeData;

// The results box: a view of its own over a document (ReportDocument) that may be a report of
// any size, composed from its folder tree line by line as the lines come into view. Unwrapped
// lines, laid out only while in view; a caret and a selection moved by mouse and keyboard; the
// editing of a plain text box (typing, input methods, cut, copy, paste, text drag and drop,
// undo and redo, the context menu); a find bar (Ctrl+F, F3, Shift+F3) that searches from the
// caret round the whole text, on a helper thread when the text is big. Places are byte offsets
// into the document's UTF-8 text. `changed` is emitted on every change of the text, whatever made
// it, every assignment included.
class ReportView : public QAbstractScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportView)

public:
    explicit ReportView(QWidget* parent = nullptr);
    ~ReportView() override;

    // Replace the whole text; not undoable. The caret goes to the start.
    void assign(std::shared_ptr<const ReportText> report);
    void assign(QByteArrayView utf8);
    void assign(const QByteArray& utf8) { assign(QByteArrayView(utf8)); }
    void assign(const QString& text) { assign(QByteArrayView(text.toUtf8())); }

    [[nodiscard]] const ReportDocument& document() const { return m_document; }
    [[nodiscard]] qint64 length() const { return m_document.length(); }
    [[nodiscard]] bool isEmpty() const { return m_document.isEmpty(); }
    // The zero-based number of the line that holds the end of the text.
    [[nodiscard]] qint64 lastLineNumber() const { return m_document.lineCount() - 1; }
    // The whole text composed in one array; for a text known to be small.
    [[nodiscard]] QByteArray bytes() const { return m_document.text(0, m_document.length()); }
    // The text as it is now, for a reader on another thread (a save).
    [[nodiscard]] SharedTextSnapshot snapshot() const { return m_document.snapshot(); }
    [[nodiscard]] QFont textFont() const { return font(); }

    [[nodiscard]] qint64 caret() const { return m_caret; }
    [[nodiscard]] qint64 anchor() const { return m_anchor; }
    [[nodiscard]] bool hasSelection() const { return m_caret != m_anchor; }
    [[nodiscard]] qint64 selectionStart() const { return std::min(m_caret, m_anchor); }
    [[nodiscard]] qint64 selectionEnd() const { return std::max(m_caret, m_anchor); }
    // Selects [anchor, caret) (either way round), each taken to a character's start, and shows
    // the caret.
    void setSelection(qint64 anchor, qint64 caret);
    // The rectangle of the character at a place, in the viewport's coordinates; the place nearest
    // to a viewport point.
    [[nodiscard]] QRect characterRect(qint64 position) const;
    [[nodiscard]] qint64 positionAt(const QPoint& viewportPoint) const;
    // Scrolls so that a place is in view.
    void ensureVisible(qint64 position);
    [[nodiscard]] ReportFindBar* findBar() const { return m_findBar; }

    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void removeSelectedText();
    void selectAll();
    // Puts text in place of the selection, as typed or pasted.
    void insert(const QString& text);

    // Shows the find bar with the selection (on one line) as its text; the next match of the
    // bar's text after the caret, or before it.
    void showFindBar();
    void findNext();
    void findPrevious();
    // Stops a search that runs on a helper thread.
    void stopFind();
    [[nodiscard]] bool isFinding() const { return m_findStop != nullptr; }

    // The context menu the box shows at a viewport point, its items enabled as they apply.
    [[nodiscard]] QMenu* makeContextMenu();

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void changed();
    // The caret or the selection moved.
    void caretMoved();
    // A search ended: found or not (and why not, when stopped).
    void findFinished(bool found);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Move { Keep, Extend };
    enum class Vertical { Line, Page };

    // The laid-out line, made again when the text or the font changed since.
    [[nodiscard]] const ReportLineLayout& layoutOf(qint64 line) const;
    void forgetLayouts() const;
    [[nodiscard]] int lineHeight() const;
    [[nodiscard]] int linesInView() const;
    [[nodiscard]] qint64 firstLineInView() const;
    // The UTF-16 index in its line of a place, and the place of an index in a line.
    [[nodiscard]] qsizetype indexInLine(qint64 position, qint64* line) const;
    [[nodiscard]] qint64 positionOf(qint64 line, qsizetype index) const;

    void moveCaret(qint64 position, Move move, bool keepColumn = false);
    void moveVertically(qint64 lines, Move move);
    [[nodiscard]] qint64 characterAfter(qint64 position) const;
    [[nodiscard]] qint64 characterBefore(qint64 position) const;
    [[nodiscard]] qint64 wordAfter(qint64 position) const;
    [[nodiscard]] qint64 wordBefore(qint64 position) const;
    [[nodiscard]] bool handleMoveKey(QKeyEvent* event);
    [[nodiscard]] bool handleEditKey(QKeyEvent* event);
    // Makes the edit, puts the caret after what came and tells of the change.
    void edit(qint64 position, qint64 length, const QByteArray& utf8,
              ReportDocument::Typing typing = ReportDocument::Typing::No);
    void afterChange(const ReportDocument::Change& change);
    void afterAssignment();
    // The selected text, when there is memory to hold it; says so plainly when there is not.
    [[nodiscard]] QMimeData* selectionData();
    void find(bool backward);
    void fitHorizontalRange(qreal widestInView);
    void restartBlink();
    void updateMicroFocus();

    ReportDocument m_document;
    qint64 m_caret = 0;
    qint64 m_anchor = 0;
    qreal m_column = -1;  // the x that up and down keep to, when they do
    QString m_preedit;    // what an input method composes at the caret
    bool m_caretShown = true;
    QBasicTimer m_blink;
    QBasicTimer m_autoScroll;
    QPoint m_lastMouse;
    bool m_selecting = false;
    bool m_mayDrag = false;  // a press in the selection: a drag may start
    QPoint m_pressAt;
    qint64 m_dropCaret = -1;  // where a drag over the box would drop
    bool m_dragging = false;  // this box started the drag that is on
    ReportFindBar* m_findBar = nullptr;
    std::shared_ptr<std::atomic<bool>> m_findStop;
    quint64 m_findRun = 0;

    struct LayoutCache;
    std::unique_ptr<LayoutCache> m_layouts;
};
