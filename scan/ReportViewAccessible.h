#pragma once

#include "scan/core/ReportDocument.h"

#include <QAccessibleTextInterface>
#include <QAccessibleWidget>
#include <optional>

class ReportView;

// What a screen reader sees of the results box: an editable, multi-line text with the Text
// interface, read from the box's document a line at a time. Offsets are UTF-16 code units, as
// Qt counts them; the document's counts find them without reading the text before, so each call
// costs a line or two whatever the size of the report. The report is never handed out whole.
class ReportViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReportViewAccessible(ReportView* view);

    // Puts this interface in place for every results box.
    static void install();
    // Tell assistive technologies, while one listens, of a caret move, an edit and a new text.
    static void caretMoved(ReportView* view);
    static void textChanged(ReportView* view, const ReportDocument::Change& change);
    static void textReplaced(ReportView* view);

    void* interface_cast(QAccessible::InterfaceType type) override;
    [[nodiscard]] QAccessible::State state() const override;
    [[nodiscard]] QString text(QAccessible::Text t) const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    [[nodiscard]] int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    [[nodiscard]] int cursorPosition() const override;
    void setCursorPosition(int position) override;
    [[nodiscard]] QString text(int startOffset, int endOffset) const override;
    [[nodiscard]] QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const override;
    [[nodiscard]] QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const override;
    [[nodiscard]] QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                       int* startOffset, int* endOffset) const override;
    [[nodiscard]] int characterCount() const override;
    [[nodiscard]] QRect characterRect(int offset) const override;
    [[nodiscard]] int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    [[nodiscard]] QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    struct Range {
        qint64 start = 0;  // byte positions
        qint64 end = 0;
    };
    [[nodiscard]] ReportView* view() const;
    [[nodiscard]] int offsetOf(qint64 position) const;
    [[nodiscard]] qint64 positionOf(int offset) const;
    // The unit of text that holds a place.
    [[nodiscard]] Range unitAround(qint64 position,
                                   QAccessible::TextBoundaryType boundaryType) const;
    [[nodiscard]] std::optional<Range> unitAt(int offset,
                                              QAccessible::TextBoundaryType boundaryType) const;
    QString rangeText(const std::optional<Range>& unit, int* startOffset, int* endOffset) const;
};
