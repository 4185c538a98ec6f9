#include "Makev.h"

QString makev(const QString& text) {
    QString out;
    out.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        out += c;
        if (c == u'\\' && i + 1 < size && text.at(i + 1) == u'\\')
            ++i;
    }
    return out;
}

void appendMakev(QByteArray& out, const char* bytes, qsizetype length) {
    for (qsizetype i = 0; i < length; ++i) {
        const char c = bytes[i];
        out += c;
        if (c == '\\' && i + 1 < length && bytes[i + 1] == '\\')
            ++i;
    }
}
