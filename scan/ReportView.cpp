#include "ReportView.h"

#include "common/widgets/MessageBoxes.h"
#include "platform/AvailableMemory.h"
#include "scan/ReportFindBar.h"
#include "scan/ReportLineLayout.h"
#include "scan/ReportMimeData.h"
#include "scan/ReportViewAccessible.h"
#include "scan/core/Utf8Units.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <algorithm>

namespace {
// Room left of the text, and past the widest line in view for the caret.
constexpr int textMargin = 3;
// A copy takes the text in UTF-8 and in UTF-16, and the clipboard may hold another copy.
constexpr qint64 copyBytesPerByte = 4;
// Fewer lines are kept laid out; more are laid out again when they come back into view.
constexpr int layoutsKept = 400;
}  // namespace

struct ReportView::LayoutCache {
    quint64 revision = ~quint64(0);
    QFont font;
    QHash<qint64, std::shared_ptr<ReportLineLayout>> lines;
};

ReportView::ReportView(QWidget* parent)
    : QAbstractScrollArea(parent), m_layouts(std::make_unique<LayoutCache>()) {
    ReportViewAccessible::install();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_findBar = new ReportFindBar(this);
    m_findBar->hide();
    connect(m_findBar, &ReportFindBar::nextWanted, this, &ReportView::findNext);
    connect(m_findBar, &ReportFindBar::previousWanted, this, &ReportView::findPrevious);
    connect(m_findBar, &ReportFindBar::stopWanted, this, &ReportView::stopFind);
    connect(m_findBar, &ReportFindBar::closed, this, [this] {
        stopFind();
        setViewportMargins(0, 0, 0, 0);
        setFocus(Qt::OtherFocusReason);
    });
    afterAssignment();
}

ReportView::~ReportView() {
    stopFind();
}

void ReportView::assign(std::shared_ptr<const ReportText> report) {
    stopFind();
    m_document.assign(std::move(report));
    afterAssignment();
}

void ReportView::assign(QByteArrayView utf8) {
    stopFind();
    m_document.assign(utf8);
    afterAssignment();
}

void ReportView::afterAssignment() {
    m_caret = m_anchor = 0;
    m_column = -1;
    forgetLayouts();
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    resizeEvent(nullptr);
    viewport()->update();
    ReportViewAccessible::textReplaced(this);
    emit changed();
    emit caretMoved();
}

void ReportView::forgetLayouts() const {
    m_layouts->lines.clear();
}

const ReportLineLayout& ReportView::layoutOf(qint64 line) const {
    LayoutCache& cache = *m_layouts;
    if (cache.revision != m_document.revision() || cache.font != font() ||
        cache.lines.size() > layoutsKept) {
        cache.lines.clear();
        cache.revision = m_document.revision();
        cache.font = font();
    }
    std::shared_ptr<ReportLineLayout>& layout = cache.lines[line];
    if (!layout)
        layout =
            std::make_shared<ReportLineLayout>(QString::fromUtf8(m_document.line(line)), font());
    return *layout;
}

int ReportView::lineHeight() const {
    return std::max(1, fontMetrics().height());
}

int ReportView::linesInView() const {
    return std::max(1, viewport()->height() / lineHeight());
}

qint64 ReportView::firstLineInView() const {
    return verticalScrollBar()->value();
}

qsizetype ReportView::indexInLine(qint64 position, qint64* line) const {
    const ReportText::Position at = m_document.atByte(position);
    *line = at.line;
    return qsizetype(at.utf16 - m_document.lineStart(at.line).utf16);
}

qint64 ReportView::positionOf(qint64 line, qsizetype index) const {
    const ReportText::Position start = m_document.lineStart(line);
    const qint64 byte = m_document.atUtf16(start.utf16 + index).byte;
    return std::min(byte, m_document.lineEnd(line));
}

void ReportView::resizeEvent(QResizeEvent* event) {
    if (event != nullptr)
        QAbstractScrollArea::resizeEvent(event);
    const qint64 lines = m_document.lineCount();
    const int inView = linesInView();
    // The scroll bar counts lines; a text of more lines than an int holds is not shown whole.
    const qint64 last = std::min<qint64>(std::max<qint64>(lines - inView, 0), INT_MAX);
    verticalScrollBar()->setRange(0, int(last));
    verticalScrollBar()->setPageStep(inView);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(fontMetrics().averageCharWidth() * 4);
    if (m_findBar->isVisible()) {
        const int height = m_findBar->sizeHint().height();
        setViewportMargins(0, 0, 0, height);
        const QRect area = viewport()->geometry();
        // In the room the margin leaves below the text, above the horizontal scroll bar.
        m_findBar->setGeometry(area.left(), area.bottom() + 1, area.width(), height);
    }
}

void ReportView::scrollContentsBy(int, int) {
    viewport()->update();
}

void ReportView::fitHorizontalRange(qreal widestInView) {
    // Fitted to the lines in view, so the bar shows exactly while one of them is wider than the
    // box; it never shrinks under the place scrolled to.
    const int needed = int(std::ceil(widestInView)) + 2 * textMargin - viewport()->width();
    const int range = std::max({needed, 0, horizontalScrollBar()->value()});
    if (horizontalScrollBar()->maximum() != range)
        horizontalScrollBar()->setRange(0, range);
}

void ReportView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QPalette colours = palette();
    painter.fillRect(viewport()->rect(), colours.color(QPalette::Base));
    const int height = lineHeight();
    const qint64 first = firstLineInView();
    const qint64 lines = m_document.lineCount();
    const qreal left = textMargin - horizontalScrollBar()->value();
    const qint64 selectionFrom = selectionStart();
    const qint64 selectionTo = selectionEnd();
    qreal widest = 0;
    for (qint64 line = first; line < lines && (line - first) * height < viewport()->height();
         ++line) {
        const ReportLineLayout& layout = layoutOf(line);
        const ReportText::Position start = m_document.lineStart(line);
        const qint64 end = m_document.lineEnd(line);
        qsizetype from = 0;
        qsizetype to = 0;
        bool goesOn = false;
        if (selectionFrom < selectionTo && selectionFrom <= end && selectionTo > start.byte) {
            qint64 unused = 0;
            from = selectionFrom <= start.byte ? 0 : indexInLine(selectionFrom, &unused);
            to = selectionTo > end ? layout.text().size() : indexInLine(selectionTo, &unused);
            goesOn = selectionTo > end;
        }
        const QPointF topLeft(left, qreal(line - first) * height);
        layout.draw(painter, topLeft, colours, from, to, goesOn);
        widest = std::max(widest, layout.width());
    }
    // The caret, the text an input method composes at it, and where a drag would drop.
    const auto drawCaret = [&](qint64 position) {
        const QRect rect = characterRect(position);
        painter.fillRect(
            QRect(rect.left(), rect.top(), std::max(1, int(devicePixelRatioF())), rect.height()),
            colours.color(QPalette::Text));
    };
    if (hasFocus() && m_caretShown && m_preedit.isEmpty())
        drawCaret(m_caret);
    if (!m_preedit.isEmpty()) {
        const QRect rect = characterRect(m_caret);
        QFont underlined = font();
        underlined.setUnderline(true);
        painter.setFont(underlined);
        painter.fillRect(
            QRectF(rect.left(), rect.top(), QFontMetricsF(underlined).horizontalAdvance(m_preedit),
                   rect.height()),
            colours.color(QPalette::Base));
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(QPointF(rect.left(), rect.top() + fontMetrics().ascent()), m_preedit);
    }
    if (m_dropCaret >= 0)
        drawCaret(m_dropCaret);
    fitHorizontalRange(widest);
}

QRect ReportView::characterRect(qint64 position) const {
    qint64 line = 0;
    const qsizetype index = indexInLine(position, &line);
    const ReportLineLayout& layout = layoutOf(line);
    const qreal x = textMargin - horizontalScrollBar()->value() + layout.xOf(index);
    const qreal after = index < layout.text().size()
                            ? layout.xOf(layout.next(index))
                            : layout.xOf(index) + fontMetrics().averageCharWidth();
    const int y = int((line - firstLineInView()) * lineHeight());
    return QRect(int(x), y, std::max(1, int(after - layout.xOf(index))), lineHeight());
}

qint64 ReportView::positionAt(const QPoint& point) const {
    const qint64 line =
        std::clamp<qint64>(firstLineInView() + point.y() / lineHeight() - (point.y() < 0 ? 1 : 0),
                           0, m_document.lineCount() - 1);
    const qreal x = point.x() - textMargin + horizontalScrollBar()->value();
    return positionOf(line, layoutOf(line).indexAt(x));
}

void ReportView::ensureVisible(qint64 position) {
    qint64 line = 0;
    const qsizetype index = indexInLine(position, &line);
    const qint64 first = firstLineInView();
    const int inView = linesInView();
    if (line < first)
        verticalScrollBar()->setValue(int(std::min<qint64>(line, INT_MAX)));
    else if (line >= first + inView)
        verticalScrollBar()->setValue(int(std::min<qint64>(line - inView + 1, INT_MAX)));
    const qreal x = layoutOf(line).xOf(index);
    const int value = horizontalScrollBar()->value();
    const int room = viewport()->width() - 2 * textMargin;
    if (x < value || x > value + room) {
        const int wanted = std::max(0, int(x) - room / 2);
        if (wanted > horizontalScrollBar()->maximum())
            horizontalScrollBar()->setRange(0, wanted);
        horizontalScrollBar()->setValue(wanted);
    }
}

void ReportView::setSelection(qint64 anchor, qint64 caret) {
    const auto snap = [this](qint64 at) {
        at = std::clamp<qint64>(at, 0, length());
        return m_document.atUtf16(m_document.atByte(at).utf16).byte;
    };
    m_anchor = snap(anchor);
    m_caret = snap(caret);
    m_column = -1;
    m_document.breakTyping();
    ensureVisible(m_caret);
    restartBlink();
    viewport()->update();
    updateMicroFocus();
    ReportViewAccessible::caretMoved(this);
    emit caretMoved();
}

void ReportView::updateMicroFocus() {
    QWidget::updateMicroFocus();
}

void ReportView::moveCaret(qint64 position, Move move, bool keepColumn) {
    const qreal column = m_column;
    setSelection(move == Move::Extend ? m_anchor : position, position);
    if (keepColumn)
        m_column = column;
}

void ReportView::edit(qint64 position, qint64 length, const QByteArray& utf8,
                      ReportDocument::Typing typing) {
    afterChange(m_document.replace(position, length, utf8, typing));
}

void ReportView::afterChange(const ReportDocument::Change& change) {
    m_caret = m_anchor = change.position + change.added;
    m_column = -1;
    forgetLayouts();
    resizeEvent(nullptr);
    ensureVisible(m_caret);
    restartBlink();
    viewport()->update();
    updateMicroFocus();
    ReportViewAccessible::textChanged(this, change);
    emit changed();
    emit caretMoved();
}

void ReportView::undo() {
    if (const auto change = m_document.undo())
        afterChange(*change);
}

void ReportView::redo() {
    if (const auto change = m_document.redo())
        afterChange(*change);
}

void ReportView::removeSelectedText() {
    if (hasSelection())
        edit(selectionStart(), selectionEnd() - selectionStart(), {});
}

void ReportView::insert(const QString& text) {
    edit(selectionStart(), selectionEnd() - selectionStart(), text.toUtf8());
}

void ReportView::selectAll() {
    setSelection(0, length());
}

QMimeData* ReportView::selectionData() {
    const qint64 bytes = selectionEnd() - selectionStart();
    const qint64 available = AvailableMemory::bytes();
    if (bytes * copyBytesPerByte > available) {
        MessageBoxes::show({tr("The selection is too big to copy: it takes %1 MB as text, and "
                               "the memory free now holds about %2 MB. Nothing was copied; the "
                               "clipboard keeps what it had.")
                                .arg(bytes * copyBytesPerByte / 1000000)
                                .arg(available / 1000000),
                            QString(), MessageBoxes::Icon::Exclamation, MessageBoxes::Buttons::Ok});
        return nullptr;
    }
    return new ReportMimeData(m_document.snapshot(), m_document.pieces(), selectionStart(),
                              selectionEnd());
}

void ReportView::copy() {
    if (!hasSelection())
        return;
    if (QMimeData* data = selectionData())
        QGuiApplication::clipboard()->setMimeData(data);
}

void ReportView::cut() {
    if (!hasSelection())
        return;
    if (QMimeData* data = selectionData()) {
        QGuiApplication::clipboard()->setMimeData(data);
        removeSelectedText();
    }
}

void ReportView::paste() {
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty())
        insert(text);
}

void ReportView::restartBlink() {
    m_caretShown = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (flash > 0 && hasFocus())
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
}

void ReportView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        forgetLayouts();
        resizeEvent(nullptr);
    }
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        viewport()->update();
}
