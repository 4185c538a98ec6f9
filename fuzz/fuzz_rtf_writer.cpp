// The RTF writer: its output is 7-bit text with balanced groups, a reader of the RTF it writes
// gets back exactly the text it was given (each byte that is not valid UTF-8 as U+FFFD) and the
// font's family (less what a font table cannot hold), and the document handed out piece by piece
// is the whole document.
#include "FuzzInput.h"
#include "scan/core/RtfWriter.h"

namespace {

// The text the writer is to keep: valid UTF-8 decoded, every other byte one U+FFFD. Written
// apart from the writer's own decoder: by the shortest encoding each code point allows.
QString expectedText(const QByteArray& bytes) {
    QString text;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = p[i];
        const int length = lead < 0x80    ? 1
                           : lead >= 0xF8 ? 0
                           : lead >= 0xF0 ? 4
                           : lead >= 0xE0 ? 3
                           : lead >= 0xC0 ? 2
                                          : 0;
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = length > 0 && i + length <= size;
        for (int k = 1; valid && k < length; ++k) {
            valid = (p[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        static constexpr char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid =
            valid && cp >= shortest[length] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!valid) {
            text.append(QChar(u'\xFFFD'));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            text.append(QChar::highSurrogate(cp));
            text.append(QChar::lowSurrogate(cp));
        } else {
            text.append(QChar(char16_t(cp)));
        }
        i += length;
    }
    return text;
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

struct ReadBack {
    QString text;
    QString fontTable;  // the text inside the font table: the family and its ";"
};

// Reads the text of the RTF the writer emits: groups, the font table (kept apart), \par, \tab,
// \'hh (code page 1252, which the writer uses for ASCII only), \uN with one fallback character,
// the escaped \\ \{ \}, and plain characters; every other control word is a formatting one.
// Line breaks in the RTF itself are not text.
ReadBack readRtf(const QByteArray& rtf) {
    ReadBack read;
    int depth = 0;
    int fontTableDepth = 0;  // inside the font table: its text is not the document's
    qsizetype i = 0;
    const qsizetype size = rtf.size();
    auto put = [&](QChar c) { (fontTableDepth == 0 ? read.text : read.fontTable).append(c); };
    while (i < size) {
        const char c = rtf.at(i);
        if (c == '{') {
            ++depth;
            ++i;
        } else if (c == '}') {
            FUZZ_CHECK(depth > 0);
            if (fontTableDepth == depth)
                fontTableDepth = 0;
            --depth;
            ++i;
        } else if (c == '\r' || c == '\n') {
            ++i;
        } else if (c != '\\') {
            put(QChar(char16_t(static_cast<unsigned char>(c))));
            ++i;
        } else {
            FUZZ_CHECK(i + 1 < size);
            const char next = rtf.at(i + 1);
            if (next == '\\' || next == '{' || next == '}') {
                put(QChar(char16_t(next)));
                i += 2;
            } else if (next == '\'') {
                FUZZ_CHECK(i + 3 < size);
                bool ok = false;
                const int byte = rtf.mid(i + 2, 2).toInt(&ok, 16);
                FUZZ_CHECK(ok && byte < 0x80);
                put(QChar(char16_t(byte)));
                i += 4;
            } else {
                FUZZ_CHECK(isLetter(next));
                qsizetype end = i + 1;
                while (end < size && isLetter(rtf.at(end)))
                    ++end;
                const QByteArray word = rtf.mid(i + 1, end - i - 1);
                qsizetype numberEnd = end;
                if (numberEnd < size && rtf.at(numberEnd) == '-')
                    ++numberEnd;
                while (numberEnd < size && rtf.at(numberEnd) >= '0' && rtf.at(numberEnd) <= '9')
                    ++numberEnd;
                const QByteArray number = rtf.mid(end, numberEnd - end);
                i = numberEnd;
                if (i < size && rtf.at(i) == ' ')
                    ++i;  // the delimiter of the control word
                if (word == "fonttbl") {
                    fontTableDepth = depth;
                } else if (word == "par") {
                    put(QChar(u'\n'));
                } else if (word == "tab") {
                    put(QChar(u'\t'));
                } else if (word == "u") {
                    const int unit = number.toInt();
                    FUZZ_CHECK(unit >= -32768 && unit <= 32767);
                    put(QChar(char16_t(unit < 0 ? unit + 65536 : unit)));
                    FUZZ_CHECK(i < size);
                    ++i;  // one fallback character (\uc1)
                }
            }
        }
    }
    FUZZ_CHECK(depth == 0);
    return read;
}

// The family as the font table can hold it: without ";" and control characters.
QString expectedFamily(const QString& family) {
    QByteArray kept;
    for (const char c : family.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && c != ';' && byte != 0x7F)
            kept += c;
    }
    return QString::fromUtf8(kept);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte gives the length of the family (up to 31 bytes), the next the size in
    // quarter points; the rest is the text.
    if (size < 2)
        return 0;
    const std::size_t familyLength = std::min<std::size_t>(data[0] & 31, size - 2);
    RtfWriter::Font font;
    font.family =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(familyLength));
    font.pointSize = data[1] / 4.0;
    const std::size_t start = 2 + familyLength;
    const QByteArray text(reinterpret_cast<const char*>(data + start), qsizetype(size - start));

    const QByteArray rtf = RtfWriter::fromUtf8(text, font);
    FUZZ_CHECK(rtf.startsWith("{\\rtf1"));
    for (const char c : rtf)
        FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80);
    const ReadBack read = readRtf(rtf);
    FUZZ_CHECK(read.text == expectedText(text));
    FUZZ_CHECK(read.fontTable == expectedFamily(font.family) + u';');

    RtfWriter pieces(text, font);
    QByteArray joined;
    for (QByteArray piece = pieces.next(); !piece.isEmpty(); piece = pieces.next())
        joined += piece;
    FUZZ_CHECK(joined == rtf);

    // The text handed over in pieces of a few bytes, cut anywhere, makes the same document.
    const qsizetype cut = 1 + data[1] % 7;
    qsizetype given = 0;
    RtfWriter streamed(
        [&text, &given, cut] {
            const QByteArray piece = text.mid(given, cut);
            given += piece.size();
            return piece;
        },
        font);
    QByteArray fromPieces;
    for (QByteArray piece = streamed.next(); !piece.isEmpty(); piece = streamed.next())
        fromPieces += piece;
    FUZZ_CHECK(fromPieces == rtf);
    return 0;
}
