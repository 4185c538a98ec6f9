#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <memory>

class QPainter;
class QPalette;
class QPointF;

// One line of the results box laid out for drawing and for finding places in it: by QTextLayout,
// or, when the line holds stand-ins for bytes a name cannot show, as StandInText draws them (each
// a small framed mark). Places are UTF-16 indexes into the line.
class ReportLineLayout {
public:
    ReportLineLayout(QString text, const QFont& font);

    [[nodiscard]] const QString& text() const { return m_text; }
    [[nodiscard]] qreal width() const;
    // The x of the place before character `index` (0 .. text().size()).
    [[nodiscard]] qreal xOf(qsizetype index) const;
    // The place nearest to x.
    [[nodiscard]] qsizetype indexAt(qreal x) const;
    // The places one character on and back (a surrogate pair or a cluster is one character).
    [[nodiscard]] qsizetype next(qsizetype index) const;
    [[nodiscard]] qsizetype previous(qsizetype index) const;
    // The word around a place: [start, end).
    [[nodiscard]] std::pair<qsizetype, qsizetype> wordAt(qsizetype index) const;
    // The places of the next word start after index, and of the word start before it.
    [[nodiscard]] qsizetype nextWord(qsizetype index) const;
    [[nodiscard]] qsizetype previousWord(qsizetype index) const;

    // Draws the line with its top left at `topLeft`, [selectionStart, selectionEnd) selected
    // (and the room after its end when the selection goes on past it).
    void draw(QPainter& painter, const QPointF& topLeft, const QPalette& colours,
              qsizetype selectionStart, qsizetype selectionEnd, bool selectionGoesOn) const;

private:
    QString m_text;
    QFont m_font;
    bool m_standIns = false;
    std::unique_ptr<QTextLayout> m_layout;  // when there are no stand-ins
};
