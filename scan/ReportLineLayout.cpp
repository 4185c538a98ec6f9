#include "ReportLineLayout.h"

#include "common/widgets/StandInText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QTextBoundaryFinder>

ReportLineLayout::ReportLineLayout(QString text, const QFont& font)
    : m_text(std::move(text)), m_font(font), m_standIns(StandInText::hasStandIns(m_text)) {
    if (m_standIns)
        return;
    m_layout = std::make_unique<QTextLayout>(m_text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);
    m_layout->beginLayout();
    QTextLine line = m_layout->createLine();
    if (line.isValid())
        line.setLineWidth(1e9);
    m_layout->endLayout();
}

qreal ReportLineLayout::width() const {
    if (m_layout)
        return m_layout->lineCount() > 0 ? m_layout->lineAt(0).naturalTextWidth() : 0;
    return StandInText::width(m_font, m_text);
}

qreal ReportLineLayout::xOf(qsizetype index) const {
    if (m_layout)
        return m_layout->lineCount() > 0 ? m_layout->lineAt(0).cursorToX(int(index)) : 0;
    return StandInText::width(m_font, m_text.left(index));
}

qsizetype ReportLineLayout::indexAt(qreal x) const {
    if (m_layout)
        return m_layout->lineCount() > 0 ? m_layout->lineAt(0).xToCursor(x) : 0;
    // The widths of longer starts only grow: search for the place nearest to x.
    qsizetype low = 0;
    qsizetype high = m_text.size();
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (xOf(middle) <= x)
            low = middle;
        else
            high = middle - 1;
    }
    if (low < m_text.size()) {
        const qsizetype after = next(low);
        if (x - xOf(low) > xOf(after) - x)
            return after;
    }
    return low;
}

qsizetype ReportLineLayout::next(qsizetype index) const {
    if (index >= m_text.size())
        return m_text.size();
    if (m_layout)
        return m_layout->nextCursorPosition(int(index));
    return index + (m_text.at(index).isHighSurrogate() && index + 1 < m_text.size() ? 2 : 1);
}

qsizetype ReportLineLayout::previous(qsizetype index) const {
    if (index <= 0)
        return 0;
    if (m_layout)
        return m_layout->previousCursorPosition(int(index));
    return index - (m_text.at(index - 1).isLowSurrogate() && index >= 2 ? 2 : 1);
}

std::pair<qsizetype, qsizetype> ReportLineLayout::wordAt(qsizetype index) const {
    // The run (a word, blanks, punctuation) that holds the character at index.
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, m_text);
    words.setPosition(index);
    qsizetype start = words.isAtBoundary() ? index : words.toPreviousBoundary();
    if (start < 0)
        start = 0;
    words.setPosition(start);
    qsizetype end = words.toNextBoundary();
    if (end < 0)
        end = m_text.size();
    return {start, end};
}

qsizetype ReportLineLayout::nextWord(qsizetype index) const {
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, m_text);
    words.setPosition(index);
    for (qsizetype at = words.toNextBoundary(); at >= 0; at = words.toNextBoundary()) {
        if (at == m_text.size() || (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
            return at;
    }
    return m_text.size();
}

qsizetype ReportLineLayout::previousWord(qsizetype index) const {
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, m_text);
    words.setPosition(index);
    for (qsizetype at = words.toPreviousBoundary(); at >= 0; at = words.toPreviousBoundary()) {
        if (at == 0 || (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
            return at;
    }
    return 0;
}

void ReportLineLayout::draw(QPainter& painter, const QPointF& topLeft, const QPalette& colours,
                            qsizetype selectionStart, qsizetype selectionEnd,
                            bool selectionGoesOn) const {
    const QFontMetricsF metrics(m_font);
    const qreal height = metrics.height();
    const qreal selectedFrom = xOf(selectionStart);
    qreal selectedTo = selectionEnd > selectionStart ? xOf(selectionEnd) : selectedFrom;
    if (selectionGoesOn)
        selectedTo += metrics.horizontalAdvance(QLatin1Char(' '));  // the line feed's room
    const QRectF selected(topLeft.x() + selectedFrom, topLeft.y(), selectedTo - selectedFrom,
                          height);
    painter.setFont(m_font);
    painter.setPen(colours.color(QPalette::Text));
    const QPointF baseline(topLeft.x(), topLeft.y() + metrics.ascent());
    if (m_layout)
        m_layout->draw(&painter, topLeft);
    else
        StandInText::drawLine(painter, baseline, m_text);
    if (selected.width() <= 0)
        return;
    // The selected part again, in the selection's colours over its background.
    painter.save();
    painter.setClipRect(selected, Qt::IntersectClip);
    painter.fillRect(selected, colours.color(QPalette::Highlight));
    painter.setPen(colours.color(QPalette::HighlightedText));
    if (m_layout) {
        QTextLayout::FormatRange range;
        range.start = 0;
        range.length = int(m_text.size());
        range.format.setForeground(colours.color(QPalette::HighlightedText));
        m_layout->draw(&painter, topLeft, {range});
    } else {
        StandInText::drawLine(painter, baseline, m_text);
    }
    painter.restore();
}
