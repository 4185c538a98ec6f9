#include "IniSpelling.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QRect>
#include <QSize>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <QVariant>
#include <string>
#include <utility>

namespace IniSpelling {

namespace {

// Blank space between lines; a vertical tab or a form feed is part of a line.
bool isBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

int hexDigit(char16_t c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int octalDigit(char c) {
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

// What a named escape ("\n" and its kind) stands for; nothing for another character.
std::optional<char16_t> namedEscape(char ch) {
    switch (ch) {
        case 'a':
            return u'\a';
        case 'b':
            return u'\b';
        case 'f':
            return u'\f';
        case 'n':
            return u'\n';
        case 'r':
            return u'\r';
        case 't':
            return u'\t';
        case 'v':
            return u'\v';
        case '"':
        case '?':
        case '\'':
        case '\\':
            return char16_t(ch);
        default:
            return std::nullopt;
    }
}

// Reads a spelled value into its texts: one, or several when commas outside quotes part it
// into a list. Blanks before a text are skipped, and blanks after it are dropped unless it was
// quoted or they came from an escape. UTF-8 is decoded as one stream across the pieces that
// escapes and quotes part, so a character is whole even when those part its bytes.
class ValueReader {
public:
    explicit ValueReader(QByteArrayView spelled) : m_data(spelled) {}

    QStringList texts() {
        skipBlanks();
        while (m_at < m_data.size()) {
            const char ch = m_data.at(m_at);
            if (ch == '\\') {
                if (!readEscape())
                    return finished();  // the value ends inside an escape: nothing is dropped
            } else if (ch == '"') {
                ++m_at;
                m_quoted = true;
                m_inQuotes = !m_inQuotes;
                if (!m_inQuotes)
                    skipBlanks();
            } else if (ch == ',' && !m_inQuotes) {
                endText();
                m_texts << std::exchange(m_text, QString());
                m_quoted = false;
                ++m_at;
                skipBlanks();
            } else {
                readPlain();
            }
        }
        endText();
        return finished();
    }

private:
    void skipBlanks() {
        while (m_at < m_data.size() && (m_data.at(m_at) == ' ' || m_data.at(m_at) == '\t'))
            ++m_at;
        m_keepFrom = m_text.size();
    }

    // Drops the blanks the text ends with after its last escape, unless it was quoted.
    void endText() {
        if (m_quoted)
            return;
        qsizetype end = m_text.size();
        while (end > m_keepFrom && (m_text.at(end - 1) == u' ' || m_text.at(end - 1) == u'\t'))
            --end;
        m_text.truncate(end);
    }

    QStringList finished() {
        m_texts << m_text;
        return m_texts;
    }

    // Text up to the next escape, quote or comma.
    void readPlain() {
        qsizetype end = m_at + 1;
        while (end < m_data.size() && m_data.at(end) != '\\' && m_data.at(end) != '"' &&
               m_data.at(end) != ',')
            ++end;
        m_text += m_decoder(m_data.sliced(m_at, end - m_at));
        m_at = end;
    }

    // The escape at the backslash; false when the value ends before it is complete.
    bool readEscape() {
        if (++m_at >= m_data.size())
            return false;
        const char escaped = m_data.at(m_at++);
        if (const std::optional<char16_t> named = namedEscape(escaped)) {
            m_text += QChar(*named);
        } else if (escaped == 'x') {
            if (m_at >= m_data.size())
                return false;
            if (hexDigit(char16_t(uchar(m_data.at(m_at)))) >= 0)
                m_text += QChar(numberFrom(16, 0));
        } else if (octalDigit(escaped) >= 0) {
            m_text += QChar(numberFrom(8, char16_t(octalDigit(escaped))));
        } else if (escaped == '\n' || escaped == '\r') {
            // A continued line; "\r\n" and "\n\r" are one line break.
            if (m_at < m_data.size()) {
                const char next = m_data.at(m_at);
                if ((next == '\n' || next == '\r') && next != escaped)
                    ++m_at;
            }
        }
        // Any other character after a backslash is dropped with it.
        m_keepFrom = m_text.size();
        return true;
    }

    // The digits of a numeric escape, as many as follow; the code wraps at 16 bits.
    char16_t numberFrom(int base, char16_t code) {
        while (m_at < m_data.size()) {
            const char ch = m_data.at(m_at);
            const int digit = base == 16 ? hexDigit(char16_t(uchar(ch))) : octalDigit(ch);
            if (digit < 0)
                break;
            code = char16_t(code * base + digit);
            ++m_at;
        }
        return code;
    }

    QByteArrayView m_data;
    qsizetype m_at = 0;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QStringList m_texts;
    QString m_text;
    qsizetype m_keepFrom = 0;  // blanks before this place in m_text are kept
    bool m_inQuotes = false;
    bool m_quoted = false;  // the current text had a quote
};

// The arguments of "@Rect(1 2 3 4)" and its kind: one after every blank and closing bracket.
qsizetype argumentCount(QStringView text, qsizetype open) {
    return text.sliced(open + 1).count(u' ') + text.sliced(open + 1).count(u')');
}

// A value of another type than text, spelled "@Type(...)": the text QSettings reads from it,
// which is empty for every type but those a stream may hold as text. Nothing when the text is
// not such a spelling and stands as it is.
std::optional<QString> textOfTypedValue(const QString& text) {
    if (!text.endsWith(u')'))
        return std::nullopt;
    if (text.startsWith(QLatin1String("@ByteArray(")))
        return QString::fromUtf8(QStringView(text).sliced(11).chopped(1).toLatin1());
    if (text.startsWith(QLatin1String("@String(")))
        return text.sliced(8).chopped(1);
    const bool dated = text.startsWith(QLatin1String("@DateTime("));
    if (dated || text.startsWith(QLatin1String("@Variant("))) {
        QByteArray streamed = QStringView(text).sliced(dated ? 10 : 9).toLatin1();
        QDataStream stream(&streamed, QIODevice::ReadOnly);
        stream.setVersion(dated ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
        QVariant value;
        stream >> value;
        return value.toString();
    }
    // Geometry reads as no text, when it has its number of arguments.
    if (text.startsWith(QLatin1String("@Rect(")))
        return argumentCount(text, 5) == 4 ? std::optional(QString()) : std::nullopt;
    if (text.startsWith(QLatin1String("@Size(")))
        return argumentCount(text, 5) == 2 ? std::optional(QString()) : std::nullopt;
    if (text.startsWith(QLatin1String("@Point(")))
        return argumentCount(text, 6) == 2 ? std::optional(QString()) : std::nullopt;
    if (text == QLatin1String("@Invalid()"))
        return QString();
    return std::nullopt;
}

}  // namespace

bool nextLine(QByteArrayView data, qsizetype& position, Line& line) {
    const qsizetype size = data.size();
    qsizetype start = position;
    while (start < size && isBlank(data.at(start)))
        ++start;
    qsizetype at = start;
    qsizetype equals = -1;
    bool quoted = false;
    while (at < size) {
        const char ch = data.at(at++);
        if (ch == '=') {
            if (!quoted && equals < 0)
                equals = at - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (!quoted) {
                --at;
                break;
            }
        } else if (ch == '\\') {
            if (at < size) {
                const char next = data.at(at++);
                if (at < size) {
                    const char after = data.at(at);
                    if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n'))
                        ++at;
                }
            }
        } else if (ch == '"') {
            quoted = !quoted;
        } else if (ch == ';') {
            if (at == start + 1) {
                while (at < size && data.at(at) != '\n' && data.at(at) != '\r')
                    ++at;
                while (at < size && isBlank(data.at(at)))
                    ++at;
                start = at;
            } else if (!quoted) {
                --at;
                break;
            }
        }
    }
    position = at;
    line = {start, at - start, equals < 0 ? -1 : equals - start};
    return line.length > 0;
}

QString unescapedKey(QByteArrayView spelled) {
    const QString text = QString::fromUtf8(spelled);
    QString key;
    key.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const QChar ch = text.at(i);
        if (ch == u'\\') {
            key += u'/';
            ++i;
            continue;
        }
        if (ch == u'%' && i + 1 < text.size()) {
            const bool wide = text.at(i + 1) == u'U';
            const qsizetype first = i + (wide ? 2 : 1);
            const qsizetype digits = wide ? 4 : 2;
            if (first + digits <= text.size()) {
                bool valid = false;
                const ushort code = QStringView(text).sliced(first, digits).toUShort(&valid, 16);
                if (valid) {
                    key += QChar(code);
                    i = first + digits;
                    continue;
                }
            }
        }
        key += ch;
        ++i;
    }
    return key;
}

QByteArray escapedKey(const QString& key) {
    QByteArray spelled;
    spelled.reserve(key.size());
    for (const QChar qch : key) {
        const char16_t ch = qch.unicode();
        const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                           (ch >= '0' && ch <= '9') || ch == '_' || ch == '-' || ch == '.';
        if (ch == '/')
            spelled += '\\';
        else if (plain)
            spelled += char(ch);
        else if (ch <= 0xFF)
            spelled += '%' + QByteArray::number(ch, 16).toUpper().rightJustified(2, '0');
        else
            spelled += "%U" + QByteArray::number(ch, 16).toUpper().rightJustified(4, '0');
    }
    return spelled;
}

std::optional<QString> sectionOfHeader(QByteArrayView line) {
    if (!line.startsWith('['))
        return std::nullopt;
    qsizetype close = line.indexOf(']');
    if (close < 0)
        close = line.size();
    const QByteArrayView name = line.first(close).sliced(1).trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return QString();
    if (name.compare("%general", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(name.sliced(1));
    return unescapedKey(name);
}

QByteArray headerOf(const QString& section) {
    if (section.isEmpty())
        return "[General]";
    const QByteArray name = escapedKey(section);
    // "[General]" is the keys outside every section; a section of that name, in any case,
    // is marked, and keeps its case (QSettings reads it so, though it writes "[%General]").
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return "[%" + name + ']';
    return '[' + name + ']';
}

QByteArray escapedValue(const QString& value) {
    QString text = value;
    if (text.contains(QChar::Null))
        text = QStringLiteral("@String(") + text + u')';
    else if (text.startsWith(u'@'))
        text.prepend(u'@');
    QByteArray spelled;
    spelled.reserve(text.size() + text.size() / 2);
    // One encoder for the whole text: it holds the first half of a surrogate pair until the
    // second comes, so a character beyond the Basic Multilingual Plane is written whole.
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    bool needsQuotes = false;
    bool hexAfter = false;  // a hex digit right after a numeric escape is escaped too
    bool encodedAny = false;
    for (const QChar qch : std::as_const(text)) {
        const char16_t ch = qch.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        if (hexAfter && hexDigit(ch) >= 0) {
            spelled += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        hexAfter = false;
        if (ch == '\0') {
            spelled += "\\0";
            hexAfter = true;
            continue;
        }
        static constexpr char16_t namedOnes[] = u"\a\b\f\n\r\t\v";
        static constexpr char namedLetters[] = "abfnrtv";
        if (const char16_t* named = std::char_traits<char16_t>::find(namedOnes, 7, ch)) {
            spelled += '\\';
            spelled += namedLetters[named - namedOnes];
        } else if (ch == '"' || ch == '\\') {
            spelled += '\\';
            spelled += char(ch);
        } else if (ch <= 0x1F || (ch == 0xFEFF && !encodedAny)) {
            // A reader's UTF-8 decoder takes a U+FEFF that comes first for a byte order mark
            // and drops it (QSettings loses it so): that one is escaped.
            spelled += "\\x" + QByteArray::number(ch, 16);
            hexAfter = true;
        } else {
            spelled += toUtf8(QStringView(&qch, 1));
            encodedAny = true;
        }
    }
    if (needsQuotes || spelled.startsWith(' ') || spelled.endsWith(' '))
        spelled = '"' + spelled + '"';
    return spelled;
}

QString textOfValue(QByteArrayView spelled) {
    const QStringList texts = ValueReader(spelled).texts();
    // A list is no text: QSettings reads it as a list, whose text is empty.
    if (texts.size() != 1)
        return QString();
    const QString& text = texts.constFirst();
    if (!text.startsWith(u'@'))
        return text;
    if (std::optional<QString> typed = textOfTypedValue(text))
        return *std::move(typed);
    return text.startsWith(QLatin1String("@@")) ? text.sliced(1) : text;
}

}  // namespace IniSpelling
