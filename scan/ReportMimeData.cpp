#include "ReportMimeData.h"

namespace {
const QString plain = QStringLiteral("text/plain");
const QString plainUtf8 = QStringLiteral("text/plain;charset=utf-8");
}  // namespace

ReportMimeData::ReportMimeData(SharedTextSnapshot keep, PieceTree text, qint64 start, qint64 end)
    : m_keep(std::move(keep)), m_text(std::move(text)), m_start(start), m_end(end) {}

QStringList ReportMimeData::formats() const {
    return {plain, plainUtf8};
}

bool ReportMimeData::hasFormat(const QString& mimeType) const {
    return mimeType == plain || mimeType == plainUtf8;
}

QVariant ReportMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
    if (!hasFormat(mimeType))
        return {};
    QByteArray bytes;
    try {
        m_text.read(m_start, m_end - m_start, bytes);
    } catch (const std::bad_alloc&) {
        return {};  // the reader gets nothing rather than a part
    }
    if (type.id() == QMetaType::QByteArray)
        return bytes;
    return QString::fromUtf8(bytes);
}
