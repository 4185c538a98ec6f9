// The results box's input: keys, the mouse, drag and drop, input methods, the context menu, the
// caret's blinking, and find.
#include "ReportView.h"

#include "platform/ThreadStarter.h"
#include "scan/ReportFindBar.h"
#include "scan/ReportLineLayout.h"
#include "scan/core/DocumentFind.h"
#include "scan/core/ThreadPolicy.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <thread>

namespace {
// Texts up to this long are searched on the window's thread; longer ones on a helper.
constexpr qint64 findOnHelperFrom = qint64(4) << 20;
}  // namespace

// Positions are byte offsets into the whole document, while a layout counts in its line's own
// text, so each step converts to a line and index and back. In "ab\ncd", position 2 is the end of
// the first line and gives 3, the start of the next; position 5 is the end of the text and stays
// 5.
qint64 ReportView::characterAfter(qint64 position) const {
    qint64 line = 0;
    const qsizetype index = indexInLine(position, &line);
    const ReportLineLayout& layout = layoutOf(line);
    if (index >= layout.text().size())
        return std::min(position + 1, length());  // over the line feed
    return positionOf(line, layout.next(index));
}

// The mirror of characterAfter: at index 0 the step back crosses one byte, the line feed, and
// position 0 stays 0.
qint64 ReportView::characterBefore(qint64 position) const {
    qint64 line = 0;
    const qsizetype index = indexInLine(position, &line);
    if (index == 0)
        return std::max<qint64>(position - 1, 0);  // back over the line feed
    return positionOf(line, layoutOf(line).previous(index));
}

// At the end of a line this goes over the line feed alone and stops at the start of the next line,
// without going on to a word there.
qint64 ReportView::wordAfter(qint64 position) const {
    qint64 line = 0;
    const qsizetype index = indexInLine(position, &line);
    const ReportLineLayout& layout = layoutOf(line);
    if (index >= layout.text().size())
        return std::min(position + 1, length());
    return positionOf(line, layout.nextWord(index));
}

qint64 ReportView::wordBefore(qint64 position) const {
    qint64 line = 0;
    const qsizetype index = indexInLine(position, &line);
    if (index == 0)
        return std::max<qint64>(position - 1, 0);
    return positionOf(line, layoutOf(line).previousWord(index));
}

// Aims at an x position, not a character index, so the caret keeps its place across lines of
// different widths. m_column is measured only while it is negative; once set, a shorter line on
// the way does not change the x aimed at.
void ReportView::moveVertically(qint64 lines, Move move) {
    qint64 line = 0;
    const qsizetype index = indexInLine(m_caret, &line);
    if (m_column < 0)
        m_column = layoutOf(line).xOf(index);
    const qint64 target = std::clamp<qint64>(line + lines, 0, m_document.lineCount() - 1);
    const qint64 position = positionOf(target, layoutOf(target).indexAt(m_column));
    moveCaret(position, move, true);
}

// Returns true for every key it knows, even when the caret is already at the end of the text and
// cannot move, so that neither handleEditKey nor the scroll area acts on the key as well.
bool ReportView::handleMoveKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const Move move = modifiers & Qt::ShiftModifier ? Move::Extend : Move::Keep;
    const bool control = modifiers & Qt::ControlModifier;
    qint64 line = 0;
    switch (event->key()) {
        case Qt::Key_Left:
            // Without Shift, a selection only collapses to the side of the arrow, with Control
            // too: with 4 to 9 selected, Left gives 4 and Right gives 9.
            if (hasSelection() && move == Move::Keep)
                moveCaret(selectionStart(), move);
            else
                moveCaret(control ? wordBefore(m_caret) : characterBefore(m_caret), move);
            return true;
        case Qt::Key_Right:
            if (hasSelection() && move == Move::Keep)
                moveCaret(selectionEnd(), move);
            else
                moveCaret(control ? wordAfter(m_caret) : characterAfter(m_caret), move);
            return true;
        case Qt::Key_Up:
            moveVertically(-1, move);
            return true;
        case Qt::Key_Down:
            moveVertically(1, move);
            return true;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            const int page = linesInView();
            const int sign = event->key() == Qt::Key_PageUp ? -1 : 1;
            // The view scrolls by as many lines as the caret moves, so the caret keeps its height
            // in the view. Near the ends the bar stops at its range while moveVertically clamps
            // the caret on its own.
            verticalScrollBar()->setValue(verticalScrollBar()->value() + sign * page);
            moveVertically(sign * page, move);
            return true;
        }
        case Qt::Key_Home:
            (void)indexInLine(m_caret, &line);
            moveCaret(control ? 0 : m_document.lineStart(line).byte, move);
            return true;
        case Qt::Key_End:
            (void)indexInLine(m_caret, &line);
            moveCaret(control ? length() : m_document.lineEnd(line), move);
            return true;
        default:
            return false;
    }
}

// Returns false for a key that makes no text, which lets keyPressEvent hand it to the base class.
// Backspace at the start and Delete at the end change nothing but still count as handled.
bool ReportView::handleEditKey(QKeyEvent* event) {
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
        case Qt::Key_Backspace:
            if (hasSelection())
                removeSelectedText();
            else if (m_caret > 0) {
                // At the start of a line the step back is the line feed itself, so the two lines
                // join: in "ab\ncd" with the caret at 3, this removes one byte from 2 and leaves
                // "abcd".
                const qint64 from = control ? wordBefore(m_caret) : characterBefore(m_caret);
                edit(from, m_caret - from, {});
            }
            return true;
        case Qt::Key_Delete:
            if (hasSelection())
                removeSelectedText();
            else if (m_caret < length()) {
                const qint64 to = control ? wordAfter(m_caret) : characterAfter(m_caret);
                edit(m_caret, to - m_caret, {});
            }
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Replaces the selection in the same edit that puts in the line feed; with nothing
            // selected the replaced length is 0.
            edit(selectionStart(), selectionEnd() - selectionStart(), "\n",
                 ReportDocument::Typing::Yes);
            return true;
        default:
            break;
    }
    const QString text = event->text();
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    // One control character refuses the whole text, so keys such as Escape do not write their code
    // into the report. A tab is let through as text.
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control && c != u'\t')
            return false;
    }
    edit(selectionStart(), selectionEnd() - selectionStart(), text.toUtf8(),
         ReportDocument::Typing::Yes);
    return true;
}

// The order of the tests matters: the move and edit handlers look at few modifiers and would take
// key combinations that are standard shortcuts, so those are matched first.
void ReportView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_F3 || event->matches(QKeySequence::FindNext) ||
        event->matches(QKeySequence::FindPrevious)) {
        // Shift reverses the direction for F3, while platforms with another key for the previous
        // match are covered by the second test.
        const bool backward =
            (modifiers & Qt::ShiftModifier) || event->matches(QKeySequence::FindPrevious);
        backward ? findPrevious() : findNext();
    } else if (event->matches(QKeySequence::Find)) {
        showFindBar();
    } else if (key == Qt::Key_Escape && m_findBar->isVisible()) {
        m_findBar->close();
    } else if (event->matches(QKeySequence::Undo)) {
        undo();
    } else if (event->matches(QKeySequence::Redo)) {
        redo();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Cut)) {
        // Shift+Delete means Cut on some platforms; handleEditKey would take it for a plain Delete
        // and leave the clipboard as it was.
        cut();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (!handleMoveKey(event) && !handleEditKey(event)) {
        QAbstractScrollArea::keyPressEvent(event);
        // Returns before the accept below, so the base class decides whether an unhandled key goes
        // on to the parent.
        return;
    }
    event->accept();
}

// Only committed text enters the document. The text still being composed is held in m_preedit and
// replaced by each event, so giving up a composition needs no edit to take it back.
void ReportView::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        qint64 from = selectionStart();
        qint64 to = selectionEnd();
        if (event->replacementLength() > 0) {
            qint64 line = 0;
            const qsizetype index = indexInLine(m_caret, &line);
            // The replacement is given relative to the caret in characters, not bytes, and often
            // starts before it, so it is worked out in the line's index and then converted. With
            // the caret at index 5, a start of -2 and a length of 2 replace indexes 3 to 5. The
            // selection is not used in this case.
            from = positionOf(line, index + event->replacementStart());
            to = positionOf(line, index + event->replacementStart() + event->replacementLength());
        }
        edit(from, to - from, event->commitString().toUtf8(), ReportDocument::Typing::Yes);
    }
    m_preedit = event->preeditString();
    viewport()->update();
    event->accept();
}

// The input method is shown the caret's line alone as the surrounding text, so the cursor and
// anchor are indexes in that line and not positions in the document. These answers must stay in
// step with each other and with the replacement range in inputMethodEvent.
QVariant ReportView::inputMethodQuery(Qt::InputMethodQuery query) const {
    qint64 line = 0;
    const qsizetype index = indexInLine(m_caret, &line);
    switch (query) {
        case Qt::ImEnabled:
            return true;
        case Qt::ImHints:
            return int(Qt::ImhMultiLine);
        case Qt::ImCursorRectangle:
            // characterRect counts from the viewport's corner, but the query is answered in the
            // widget's coordinates.
            return characterRect(m_caret).translated(viewport()->pos());
        case Qt::ImFont:
            return font();
        case Qt::ImCursorPosition:
            return int(index);
        case Qt::ImSurroundingText:
            return layoutOf(line).text();
        case Qt::ImAnchorPosition: {
            qint64 anchorLine = 0;
            const qsizetype anchorIndex = indexInLine(m_anchor, &anchorLine);
            // An anchor on another line has no index in this line's text, so the caret's own index
            // is given, which reads as no selection. ImCurrentSelection likewise gives an empty
            // string for a selection that holds a line feed.
            return int(anchorLine == line ? anchorIndex : index);
        }
        case Qt::ImCurrentSelection: {
            const QByteArray selected =
                m_document.text(selectionStart(), selectionEnd() - selectionStart());
            return selected.contains('\n') ? QString() : QString::fromUtf8(selected);
        }
        default:
            return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void ReportView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const qint64 at = positionAt(event->position().toPoint());
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // A press inside the selection may begin a drag or be a plain click, so the caret stays put
    // until the mouse moves far enough or the button is released. With 4 to 9 selected, positions
    // 4 to 8 count as inside and 9 does not.
    m_mayDrag = !extend && hasSelection() && at >= selectionStart() && at < selectionEnd();
    m_pressAt = event->position().toPoint();
    if (!m_mayDrag) {
        moveCaret(at, extend ? Move::Extend : Move::Keep);
        m_selecting = true;
    }
}

void ReportView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (m_mayDrag && (at - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the drag runs, so that a later release is not taken for a click in the
        // selection, which would move the caret.
        m_mayDrag = false;
        QMimeData* data = selectionData();
        if (data == nullptr)
            return;
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        // exec returns only when the drag has ended, and other events are handled meanwhile, this
        // view's own dropEvent among them; the flag is true for just that time.
        m_dragging = true;
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        m_dragging = false;
        return;
    }
    if (!m_selecting)
        return;
    // Kept for timerEvent, since a mouse held still outside the view sends no more moves. The
    // timer below is not started again while it runs: moves closer together than 50 ms would
    // otherwise keep putting off its tick.
    m_lastMouse = at;
    moveCaret(positionAt(at), Move::Extend);
    // Outside the text, the view scrolls on while the button is held.
    if (viewport()->rect().contains(at))
        m_autoScroll.stop();
    else if (!m_autoScroll.isActive())
        m_autoScroll.start(50, this);
}

void ReportView::mouseReleaseEvent(QMouseEvent* event) {
    if (m_mayDrag)  // a click in the selection, no drag: the caret goes there
        moveCaret(positionAt(event->position().toPoint()), Move::Keep);
    m_mayDrag = false;
    m_selecting = false;
    m_autoScroll.stop();
    // Only some platforms, such as X11, have this second clipboard for the middle button. It is
    // filled on release, so a selection being dragged out is not copied at every move.
    if (hasSelection() && QGuiApplication::clipboard()->supportsSelection()) {
        if (QMimeData* data = selectionData())
            QGuiApplication::clipboard()->setMimeData(data, QClipboard::Selection);
    }
}

void ReportView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    qint64 line = 0;
    const qsizetype index = indexInLine(positionAt(event->position().toPoint()), &line);
    const auto [start, end] = layoutOf(line).wordAt(index);
    setSelection(positionOf(line, start), positionOf(line, end));
    // Moves made before the button is released must not stretch the selection away from the word.
    m_selecting = false;
}

void ReportView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_blink.timerId()) {
        m_caretShown = !m_caretShown;
        viewport()->update(characterRect(m_caret));
    } else if (event->timerId() == m_autoScroll.timerId()) {
        // Each tick scrolls one step up or down, then asks again for the position under the
        // unmoved mouse, which now lies over other text, so the selection grows with the
        // scrolling. A mouse beside the view, but not above or below it, causes no scroll step
        // here.
        const QRect area = viewport()->rect();
        if (m_lastMouse.y() < area.top())
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (m_lastMouse.y() > area.bottom())
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        moveCaret(positionAt(m_lastMouse), Move::Extend);
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void ReportView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void ReportView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    m_blink.stop();
    viewport()->update();
}

void ReportView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ReportView::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    m_dropCaret = positionAt(event->position().toPoint());
    // The edges are allowed: with 4 to 9 selected, 5 to 8 are refused, while 4 and 9 are accepted.
    const bool ownSelection =
        event->source() == this && m_dropCaret > selectionStart() && m_dropCaret < selectionEnd();
    if (ownSelection)
        event->ignore();  // not into itself
    else
        event->acceptProposedAction();
    viewport()->update();
}

void ReportView::dragLeaveEvent(QDragLeaveEvent*) {
    // -1 stands for no drop position, as 0 is a valid one.
    m_dropCaret = -1;
    viewport()->update();
}

void ReportView::dropEvent(QDropEvent* event) {
    const qint64 at = positionAt(event->position().toPoint());
    m_dropCaret = -1;
    const QByteArray text = event->mimeData()->text().toUtf8();
    if (text.isEmpty()) {
        event->ignore();
        return;
    }
    // Only a drag that began in this view is moved here; text from elsewhere is inserted, and its
    // source is told the proposed action.
    const bool move = event->source() == this && event->dropAction() == Qt::MoveAction;
    if (move && at > selectionStart() && at < selectionEnd()) {
        event->ignore();
        return;
    }
    if (move) {
        // One undo step, and the bytes as the box holds them (a name that is not UTF-8 too).
        const qint64 from = selectionStart();
        const qint64 taken = selectionEnd() - from;
        // Taking out text in front of the drop point shifts that point back. Moving 3 bytes from 2
        // to 8 puts them at 5, so 5 to 8 is selected; dropped at 0, they stay at 0. The document's
        // move is still given the position as it was before.
        const qint64 target = at > from ? at - taken : at;
        afterChange(m_document.move(from, taken, at));
        setSelection(target, target + taken);
    } else {
        // A drop from outside replaces nothing: it goes in at the drop point, even when there is a
        // selection.
        edit(at, 0, text);
        setSelection(at, at + text.size());
    }
    // A move within the box is done here: the drag's source must not take the text away again.
    event->setDropAction(move ? Qt::CopyAction : event->proposedAction());
    // acceptProposedAction would set the drop action back to the proposed one and undo the line
    // above.
    event->accept();
}

// Which items are enabled is settled here, so a menu is built for each opening. It deletes itself
// when closed, so a caller must not keep the pointer past that; one that is never shown lives as
// long as the view.
QMenu* ReportView::makeContextMenu() {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool selected = hasSelection();
    const auto add = [menu](const QString& text, const QKeySequence& keys, bool enabled,
                            auto slot) {
        QAction* action = menu->addAction(text, slot);
        action->setShortcut(keys);
        action->setEnabled(enabled);
        return action;
    };
    add(tr("&Undo"), QKeySequence::Undo, m_document.canUndo(), [this] { undo(); });
    add(tr("&Redo"), QKeySequence::Redo, m_document.canRedo(), [this] { redo(); });
    menu->addSeparator();
    add(tr("Cu&t"), QKeySequence::Cut, selected, [this] { cut(); });
    add(tr("&Copy"), QKeySequence::Copy, selected, [this] { copy(); });
    add(tr("&Paste"), QKeySequence::Paste, !QGuiApplication::clipboard()->text().isEmpty(),
        [this] { paste(); });
    add(tr("Delete"), QKeySequence::Delete, selected, [this] { removeSelectedText(); });
    menu->addSeparator();
    add(tr("Select All"), QKeySequence::SelectAll, !isEmpty(), [this] { selectAll(); });
    return menu;
}

void ReportView::contextMenuEvent(QContextMenuEvent* event) {
    // Shown without waiting for it: the items act when chosen.
    makeContextMenu()->popup(event->globalPos());
}

void ReportView::showFindBar() {
    // The length is capped before the text is fetched, so opening the bar with a huge report
    // selected does not copy it all. A line feed in the fetched part leaves the bar's old text in
    // place.
    const QByteArray selected = m_document.text(
        selectionStart(), std::min<qint64>(selectionEnd() - selectionStart(), 1024));
    if (!selected.isEmpty() && !selected.contains('\n'))
        m_findBar->setText(QString::fromUtf8(selected));
    m_findBar->show();
    // Makes room for the bar now that it is visible. The handler is called without an event here,
    // so it must not read its argument.
    resizeEvent(nullptr);
    m_findBar->focusText();
}

void ReportView::findNext() {
    find(false);
}

void ReportView::findPrevious() {
    find(true);
}

// Gives up a search in two ways, and both are needed: the flag tells a helper still searching to
// end, and the new run number makes an answer already queued for this thread stale. The helper
// holds its own share of the flag, so letting go of it here is fine.
void ReportView::stopFind() {
    if (m_findStop)
        m_findStop->store(true);
    m_findStop.reset();
    ++m_findRun;
    if (m_findBar)
        m_findBar->setSearching(false);
}

void ReportView::find(bool backward) {
    if (m_findBar->text().isEmpty()) {
        showFindBar();
        return;
    }
    stopFind();
    const DocumentFind finder(
        m_document.pieces(), m_findBar->text().toUtf8(),
        m_findBar->matchCase() ? DocumentFind::Case::Sensitive : DocumentFind::Case::Insensitive);
    // Starts beyond the current selection, so that a match just found is not found again at once:
    // with 10 to 14 selected, the next search starts at 14 and the previous one at 10.
    const qint64 from = backward ? selectionStart() : selectionEnd();
    const auto direction =
        backward ? DocumentFind::Direction::Backward : DocumentFind::Direction::Forward;
    const quint64 run = ++m_findRun;
    const quint64 revision = m_document.revision();
    const QPointer<ReportView> view(this);
    // Handles the answer of both routes and runs on the window's thread in each, so it may touch
    // the view once the pointer and the run number have been checked.
    const auto found = [view, run, revision, from,
                        backward](std::optional<DocumentFind::Match> match) {
        if (view.isNull() || view->m_findRun != run)
            return;  // stopped, or another search began
        view->m_findStop.reset();
        view->m_findBar->setSearching(false);
        if (view->m_document.revision() != revision) {
            view->find(backward);  // the text changed meanwhile: again, on the text as it is
            return;
        }
        if (match)
            view->setSelection(match->start, match->end);
        // Tells whether the search went round the end of the text. Forward from 500, a match at
        // 120 has wrapped; backward from 10, so has a match at 10. The captured start is compared,
        // as the selection has already changed.
        const bool wrapped = match && (backward ? match->start >= from : match->start < from);
        view->m_findBar->showOutcome(match.has_value(), wrapped);
        emit view->findFinished(match.has_value());
    };
    auto stop = std::make_shared<std::atomic<bool>>(false);
    // The length is in bytes, and a text of exactly 4194304 already goes to a helper.
    if (length() >= findOnHelperFrom) {
        m_findStop = stop;
        m_findBar->setSearching(true);
        std::vector<std::thread> helper = ThreadPolicy::standard().startHelpers(
            "report-find", 1, [finder, from, direction, stop, found](int) {
                const auto match = finder.find(from, direction, *stop);
                // A search that was told to stop may not have read the whole text, so its result
                // is no answer and is not sent.
                if (stop->load())
                    return;
                // The answer goes back to the window's thread, which drops it when the view is
                // gone or the search was given up.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [found, match] { found(match); },
                    Qt::QueuedConnection);
            });
        // An empty list means that no thread was started, and the search then runs below on this
        // thread. A started thread must be detached, since destroying a std::thread that is still
        // joinable ends the program.
        if (!helper.empty()) {
            // It owns what it reads (the tree's version, the needle) and ends by itself.
            helper.front().detach();
            return;
        }
        m_findStop.reset();
    }
    // Here the answer is handled before find returns; this also takes back the bar's searching
    // state when no helper could be started.
    found(finder.find(from, direction, *stop));
}
