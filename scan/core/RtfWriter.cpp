#include "RtfWriter.h"

#include <QtMath>

#include <cstdint>

namespace {

constexpr char documentEnd[] = "}\n";
constexpr int defaultHalfPoints = 20;
constexpr int largestHalfPoints = 32767;  // what \fs can hold
// A big report is turned into rich text a piece at a time, so it is never held twice over.
constexpr qsizetype textPerPiece = qsizetype(8) << 20;

using Byte = unsigned char;

constexpr bool isContinuation(Byte b) {
    return (b & 0xC0) == 0x80;
}

// Decodes the UTF-8 sequence at p (lead byte >= 0x80); returns its length, or 1 with U+FFFD
// for a byte that starts no valid sequence.
int decode(const Byte* p, const Byte* end, char32_t& cp) {
    const Byte lead = *p;
    const std::ptrdiff_t left = end - p;
    cp = 0xFFFD;
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (left < 2 || !isContinuation(p[1]))
            return 1;
        cp = (char32_t(lead & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !isContinuation(p[1]) || !isContinuation(p[2]))
            return 1;
        if ((lead == 0xE0 && p[1] < 0xA0) || (lead == 0xED && p[1] > 0x9F))
            return 1;
        cp = (char32_t(lead & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !isContinuation(p[1]) || !isContinuation(p[2]) || !isContinuation(p[3]))
            return 1;
        if ((lead == 0xF0 && p[1] < 0x90) || (lead == 0xF4 && p[1] > 0x8F))
            return 1;
        cp = (char32_t(lead & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) |
             (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        return 4;
    }
    return 1;
}

// Characters written as they stand.
constexpr bool isPlain(Byte b) {
    return b > 0x20 && b < 0x7F && b != '\\' && b != '{' && b != '}';
}

// A space between two other characters of a line is written as it is; spaces in a run or at
// either end of a line as \'20, which every reader keeps (some fold runs of plain spaces).
bool isLoneSpace(const Byte* p, const Byte* lineStart, const Byte* end) {
    return *p == ' ' && p > lineStart && p[-1] != ' ' && p + 1 < end && p[1] != ' ' && p[1] != '\n';
}

void appendUnit(QByteArray& out, char16_t unit) {
    out += "\\u";
    out += QByteArray::number(int(std::int16_t(unit)));
    out += '?';
}

void appendHex(QByteArray& out, Byte b) {
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\'";
    out += digits[b >> 4];
    out += digits[b & 0xF];
}

// Appends the text from p to end with every character escaped as a reader needs it; line feeds
// become \par. A piece that starts a line and ends after a line feed (or at the text's end) comes
// out the same as within the whole text.
void appendText(QByteArray& out, const Byte* p, const Byte* const end) {
    const Byte* lineStart = p;
    while (p < end) {
        // Plain ASCII runs, lone spaces included, are copied as they stand.
        const Byte* run = p;
        while (p < end && (isPlain(*p) || isLoneSpace(p, lineStart, end)))
            ++p;
        if (p > run)
            out.append(reinterpret_cast<const char*>(run), p - run);
        if (p >= end)
            break;
        const Byte b = *p;
        if (b == ' ') {
            out += "\\'20";
            ++p;
        } else if (b == '\n') {
            out += "\\par\n";
            lineStart = ++p;
        } else if (b == '\\' || b == '{' || b == '}') {
            out += '\\';
            out += char(b);
            ++p;
        } else if (b == '\t') {
            out += "\\tab ";
            ++p;
        } else if (b < 0x80) {
            appendHex(out, b);  // other control characters, and DEL
            ++p;
        } else {
            // A run of characters beyond ASCII goes into one group of their own, so that a
            // reader that skips to the end of the word after \u (unrtf does) loses nothing.
            out += '{';
            while (p < end && *p >= 0x80) {
                char32_t cp;
                p += decode(p, end, cp);
                if (cp >= 0x10000) {
                    cp -= 0x10000;
                    appendUnit(out, char16_t(0xD800 + (cp >> 10)));
                    appendUnit(out, char16_t(0xDC00 + (cp & 0x3FF)));
                } else {
                    appendUnit(out, char16_t(cp));
                }
            }
            out += '}';
        }
    }
}

// The document's start: the one font of the table, set in its size (RTF counts half points).
// A family name keeps only what a font table entry can hold: no ";" and no control characters.
void appendDocumentStart(QByteArray& out, const RtfWriter::Font& font) {
    QByteArray family;
    for (const char c : font.family.toUtf8()) {
        if (Byte(c) >= 0x20 && c != ';' && c != 0x7F)
            family += c;
    }
    const int halfPoints = font.pointSize > 0
                               ? qRound(qBound(1.0, font.pointSize * 2, double(largestHalfPoints)))
                               : defaultHalfPoints;
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0 {\\fonttbl{\\f0\\fnil ";
    const auto* name = reinterpret_cast<const Byte*>(family.constData());
    appendText(out, name, name + family.size());
    out += ";}}\n\\uc1\\pard\\plain\\f0\\fs";
    out += QByteArray::number(halfPoints);
    out += ' ';
}

}  // namespace

RtfWriter::RtfWriter(const QByteArray& text, const Font& font)
    : m_sourceDone(true), m_text(text), m_font(font) {}

RtfWriter::RtfWriter(Source text, const Font& font) : m_source(std::move(text)), m_font(font) {}

qsizetype RtfWriter::gatherPiece() {
    for (;;) {
        // At least a piece's worth of text, up to the end of a line: a piece that starts a line
        // comes out as it would within the whole text.
        const qsizetype wanted = m_position + textPerPiece;
        if (m_text.size() >= wanted) {
            const qsizetype lineEnd = m_text.indexOf('\n', wanted - 1);
            if (lineEnd >= 0)
                return lineEnd + 1;
        }
        if (m_sourceDone)
            return m_text.size();
        QByteArray more = m_source();
        if (more.isEmpty()) {
            m_sourceDone = true;
            continue;
        }
        if (m_position >= m_text.size())
            m_text = std::move(more);
        else
            m_text = m_text.mid(m_position) + more;
        m_position = 0;
    }
}

QByteArray RtfWriter::next() {
    QByteArray out;
    switch (m_stage) {
        case Stage::Start:
            appendDocumentStart(out, m_font);
            m_stage = Stage::Text;
            break;
        case Stage::Text: {
            const qsizetype pieceEnd = gatherPiece();
            const auto* text = reinterpret_cast<const Byte*>(m_text.constData());
            out.reserve((pieceEnd - m_position) * 9 / 8 + 64);
            appendText(out, text + m_position, text + pieceEnd);
            m_position = pieceEnd;
            if (!m_sourceDone || m_position < m_text.size())
                break;
            out += documentEnd;
            m_stage = Stage::Done;
            break;
        }
        case Stage::Done:
            break;
    }
    return out;
}

QByteArray RtfWriter::fromUtf8(const QByteArray& text, const Font& font) {
    QByteArray out;
    out.reserve(text.size() + text.size() / 8 + 256);
    RtfWriter writer(text, font);
    for (QByteArray piece = writer.next(); !piece.isEmpty(); piece = writer.next())
        out += piece;
    return out;
}

QByteArray RtfWriter::fromUtf8(const QByteArray& text) {
    return fromUtf8(text, Font());
}
