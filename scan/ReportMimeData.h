#pragma once

#include "scan/core/PieceTree.h"
#include "scan/core/TextSnapshot.h"

#include <QMimeData>

// A copy of a part of the results box's text for the clipboard or a drag: the text is composed
// from the document's version of the moment only when someone asks for it (a paste), not when
// it is copied.
class ReportMimeData : public QMimeData {
    Q_OBJECT

public:
    ReportMimeData(SharedTextSnapshot keep, PieceTree text, qint64 start, qint64 end);

    [[nodiscard]] QStringList formats() const override;
    [[nodiscard]] bool hasFormat(const QString& mimeType) const override;

protected:
    [[nodiscard]] QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    SharedTextSnapshot m_keep;  // what the pieces name stays as it was
    PieceTree m_text;
    qint64 m_start;
    qint64 m_end;
};
