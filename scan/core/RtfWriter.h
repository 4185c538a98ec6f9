#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Turns plain text (UTF-8, lines ended by line feeds) into a rich-text (RTF) document that
// word processors and unrtf read back as the same text: one paragraph per line in the given font,
// "\", "{" and "}" escaped, every character outside ASCII as \uN? (N a signed 16-bit number;
// characters beyond U+FFFF as their two UTF-16 halves, runs of them in a group of their own),
// spaces that are not single between two characters as \'20 so that no reader folds them, tabs
// as \tab and other control characters as \'hh. Bytes that are not valid UTF-8 become U+FFFD.
//
// The document can be had whole (fromUtf8) or piece by piece (next), from a text that is itself
// handed over in pieces, for a report too big to be held in memory even once.
class RtfWriter {
public:
    // The one font of the document: its family name and its size in points.
    struct Font {
        QString family = QStringLiteral("Courier New");
        double pointSize = 10;
    };

    // Gives the text's next piece, UTF-8, an empty one after the last (TextSnapshot::pieces).
    using Source = std::function<QByteArray()>;

    // A writer that hands out the document of the text in pieces. The text is shared, not copied:
    // a text made with QByteArray::fromRawData must stay as it is until the last piece.
    RtfWriter(const QByteArray& text, const Font& font);
    // The same for a text read a piece at a time, as the document's pieces are asked for: the
    // pieces may be cut anywhere, also inside a character.
    RtfWriter(Source text, const Font& font);
    // The next piece of the document: its start, then the text a few megabytes of whole lines at
    // a time, the last piece with the document's end; empty once everything was handed out.
    [[nodiscard]] QByteArray next();

    [[nodiscard]] static QByteArray fromUtf8(const QByteArray& text, const Font& font);
    // The same in the default font, Courier New 10 pt.
    [[nodiscard]] static QByteArray fromUtf8(const QByteArray& text);

private:
    enum class Stage { Start, Text, Done };

    // Reads from the source until the text from m_position holds a piece's worth up to a line
    // end, or the source is done; returns where the next piece of text ends.
    qsizetype gatherPiece();

    Source m_source;
    bool m_sourceDone = false;
    QByteArray m_text;  // what was read of the text and not yet written, from m_position
    Font m_font;
    qsizetype m_position = 0;
    Stage m_stage = Stage::Start;
};
