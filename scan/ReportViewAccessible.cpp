/*
 * Answers assistive technologies about a results box through Qt's text interface, translating
 * between Qt's UTF-16 offsets and the byte positions that the view and its document use. A query
 * brings its offset in through positionOf, works in bytes, and takes the result back out through
 * offsetOf. The before, at and after queries share a path: unitAt checks the offset, unitAround
 * finds the unit, rangeText reads it. In the other direction, static functions post events, and do
 * nothing while QAccessible is inactive. No text is kept here, so the view and document must
 * already hold their new state when an event function is called.
 */
#include "ReportViewAccessible.h"

#include "scan/ReportLineLayout.h"
#include "scan/ReportView.h"

#include <QAccessible>
#include <algorithm>
#include <climits>

namespace {

// Qt tries the class names of an object from the most derived upward; a null answer lets it go on
// to other names and factories. Qt keeps and deletes the interface returned.
QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className != QLatin1String("ReportView"))
        return nullptr;
    auto* view = qobject_cast<ReportView*>(object);
    return view != nullptr ? new ReportViewAccessible(view) : nullptr;
}

// Qt's offsets are int while the document counts in 64 bits. Every place past INT_MAX is reported
// as INT_MAX, so 3000000000 becomes 2147483647 rather than wrapping to a negative number.
int clampedOffset(qint64 utf16) {
    return int(std::min<qint64>(utf16, INT_MAX));
}

}  // namespace

ReportViewAccessible::ReportViewAccessible(ReportView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

void ReportViewAccessible::install() {
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(factory);
    installed = true;
}

void ReportViewAccessible::caretMoved(ReportView* view) {
    if (!QAccessible::isActive())
        return;
    QAccessibleTextCursorEvent event(view,
                                     clampedOffset(view->document().atByte(view->caret()).utf16));
    QAccessible::updateAccessibility(&event);
}

// Call after the edit is made: the inserted text is read from the document at the change's place.
// A replacement is told as a removal, then an insertion at the same offset, then the caret's
// place.
void ReportViewAccessible::textChanged(ReportView* view, const ReportDocument::Change& change) {
    if (!QAccessible::isActive())
        return;
    // What came is told with its text; what went by its place and length alone (the document
    // no longer holds it).
    const ReportDocument& document = view->document();
    const int at = clampedOffset(document.atByte(change.position).utf16);
    // Spaces stand in for the lost text, at most 4096 of them: a removal of 10000 is announced
    // with 4096.
    if (change.removed > 0) {
        QAccessibleTextRemoveEvent removed(
            view, at, QString(int(std::min<qint64>(change.removed, 4096)), QChar(u' ')));
        QAccessible::updateAccessibility(&removed);
    }
    if (change.added > 0) {
        QAccessibleTextInsertEvent inserted(
            view, at,
            QString::fromUtf8(
                document.text(change.position, std::min<qint64>(change.added, 65536))));
        QAccessible::updateAccessibility(&inserted);
    }
    caretMoved(view);
}

void ReportViewAccessible::textReplaced(ReportView* view) {
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(view, QAccessible::TextUpdated);
    QAccessible::updateAccessibility(&event);
}

ReportView* ReportViewAccessible::view() const {
    return static_cast<ReportView*>(widget());
}

// The cast matters because the class has two bases: the caller turns the void pointer straight
// back into a QAccessibleTextInterface, which does not start at the same address as the whole
// object.
void* ReportViewAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ReportViewAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    state.editable = true;
    state.selectableText = true;
    return state;
}

QString ReportViewAccessible::text(QAccessible::Text t) const {
    // The report itself is read through the Text interface, a piece at a time, never whole.
    return t == QAccessible::Value ? QString() : QAccessibleWidget::text(t);
}

int ReportViewAccessible::offsetOf(qint64 position) const {
    return clampedOffset(view()->document().atByte(position).utf16);
}

qint64 ReportViewAccessible::positionOf(int offset) const {
    return view()->document().atUtf16(std::max(offset, 0)).byte;
}

int ReportViewAccessible::characterCount() const {
    return clampedOffset(view()->document().counts().utf16);
}

// Offsets come out in ascending order whichever way the selection was made; with no selection, or
// an index other than 0, both are 0.
void ReportViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !view()->hasSelection())
        return;
    *startOffset = offsetOf(view()->selectionStart());
    *endOffset = offsetOf(view()->selectionEnd());
}

int ReportViewAccessible::selectionCount() const {
    return view()->hasSelection() ? 1 : 0;
}

// The box holds one selection, so adding one replaces what was selected.
void ReportViewAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

// Collapses the selection onto the caret, which stays where it is.
void ReportViewAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        view()->setSelection(view()->caret(), view()->caret());
}

// The start becomes the anchor and the end becomes the caret.
void ReportViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0)
        view()->setSelection(positionOf(startOffset), positionOf(endOffset));
}

int ReportViewAccessible::cursorPosition() const {
    return offsetOf(view()->caret());
}

void ReportViewAccessible::setCursorPosition(int position) {
    const qint64 at = positionOf(position);
    view()->setSelection(at, at);
}

QString ReportViewAccessible::text(int startOffset, int endOffset) const {
    const int count = characterCount();
    // A negative or too large end means the end of the text. This must come before the clamp,
    // which needs an upper bound of at least 0. A start beyond the end is pulled back to it, so
    // (8, 3) gives an empty string.
    if (endOffset < 0 || endOffset > count)
        endOffset = count;
    startOffset = std::clamp(startOffset, 0, endOffset);
    const qint64 start = positionOf(startOffset);
    return QString::fromUtf8(view()->document().text(start, positionOf(endOffset) - start));
}

ReportViewAccessible::Range ReportViewAccessible::unitAround(
    qint64 position, QAccessible::TextBoundaryType boundaryType) const {
    const ReportDocument& document = view()->document();
    const qint64 length = document.length();
    const ReportText::Position at = document.atByte(position);
    const ReportText::Position lineStart = document.lineStart(at.line);
    switch (boundaryType) {
        case QAccessible::CharBoundary:
        case QAccessible::WordBoundary: {
            // The layout covers only the line's own text, so a line feed is answered here as a
            // unit of one byte. At the end of the text the range is empty.
            if (position >= document.lineEnd(at.line))  // the line feed, or the end
                return {position, std::min(position + 1, length)};
            const ReportLineLayout layout(QString::fromUtf8(document.line(at.line)),
                                          view()->textFont());
            // The layout counts UTF-16 units from the line's start. For a line starting at unit
            // 100, place 104 is index 4, and a word found at 4 to 9 is units 104 to 109, which are
            // then turned into bytes.
            const auto index = qsizetype(at.utf16 - lineStart.utf16);
            const auto [from, to] = boundaryType == QAccessible::CharBoundary
                                        ? std::pair(index, layout.next(index))
                                        : layout.wordAt(index);
            return {document.atUtf16(lineStart.utf16 + from).byte,
                    document.atUtf16(lineStart.utf16 + to).byte};
        }
        case QAccessible::SentenceBoundary:
        case QAccessible::ParagraphBoundary:
        case QAccessible::LineBoundary:
            // The box does not wrap, so a line is a paragraph; the line feed belongs to its line.
            return {lineStart.byte, document.lineStart(at.line + 1).byte};
        case QAccessible::NoBoundary:
            return {0, length};
    }
    return {position, position};
}

std::optional<ReportViewAccessible::Range> ReportViewAccessible::unitAt(
    int offset, QAccessible::TextBoundaryType boundaryType) const {
    const int count = characterCount();
    // Qt uses -1 for the end of the text; other negative offsets, and those past the count, have
    // no unit. The count itself is accepted, as the caret can stand there.
    if (offset == -1)
        offset = count;
    if (offset < 0 || offset > count)
        return std::nullopt;
    return unitAround(positionOf(offset), boundaryType);
}

// Offsets of -1 with an empty string mean that there is no such unit, as distinct from an empty
// unit, which keeps its real offsets.
QString ReportViewAccessible::rangeText(const std::optional<Range>& unit, int* startOffset,
                                        int* endOffset) const {
    *startOffset = *endOffset = -1;
    if (!unit)
        return {};
    *startOffset = offsetOf(unit->start);
    *endOffset = offsetOf(unit->end);
    return QString::fromUtf8(view()->document().text(unit->start, unit->end - unit->start));
}

QString ReportViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
    return rangeText(unitAt(offset, boundaryType), startOffset, endOffset);
}

QString ReportViewAccessible::textBeforeOffset(int offset,
                                               QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const {
    std::optional<Range> unit = unitAt(offset, boundaryType);
    // The step back is one UTF-16 unit, not one byte, which could land inside a multi-byte
    // character. In "ab\ncd", the line around offset 4 starts at 3; one back is the line feed at
    // 2, whose line is "ab\n".
    if (unit && unit->start > 0)
        unit = unitAround(positionOf(offsetOf(unit->start) - 1), boundaryType);
    else
        unit.reset();
    return rangeText(unit, startOffset, endOffset);
}

QString ReportViewAccessible::textAfterOffset(int offset,
                                              QAccessible::TextBoundaryType boundaryType,
                                              int* startOffset, int* endOffset) const {
    std::optional<Range> unit = unitAt(offset, boundaryType);
    // A unit's end is exclusive, so it is already the first place of the next unit. An empty unit
    // is refused because its end is its own start, and the search would not move on.
    if (unit && unit->end < view()->length() && unit->start < unit->end)
        unit = unitAround(unit->end, boundaryType);
    else
        unit.reset();
    return rangeText(unit, startOffset, endOffset);
}

// The view answers in viewport coordinates and Qt expects screen ones, so the mapping goes through
// the viewport, not the view around it.
QRect ReportViewAccessible::characterRect(int offset) const {
    const QRect local = view()->characterRect(positionOf(offset));
    return QRect(view()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int ReportViewAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = view()->viewport()->mapFromGlobal(point);
    // positionAt gives the nearest place even for a point outside the text area, hence the test
    // first.
    if (!view()->viewport()->rect().contains(local))
        return -1;
    return offsetOf(view()->positionAt(local));
}

// The start is shown last, so it is the end left in view when both do not fit.
void ReportViewAccessible::scrollToSubstring(int startIndex, int endIndex) {
    view()->ensureVisible(positionOf(endIndex));
    view()->ensureVisible(positionOf(startIndex));
}

QString ReportViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // One font and colour throughout: the whole text is one run without attributes.
    Q_UNUSED(offset)
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
