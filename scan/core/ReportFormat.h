#pragma once

#include "platform/HostFileWriter.h"
#include "scan/core/FolderTree.h"
#include "scan/core/ReportSpelling.h"
#include "scan/core/ReportStream.h"
#include "scan/core/RtfWriter.h"

#include <QByteArray>
#include <QString>

// The file formats a results report is saved in, and the content of such a file a piece at a
// time (for SafeFileWriter), so that a big report is never held twice.
namespace ReportFormat {

enum class Format { PlainText, RichText };

// The file types of File > Save Results, in the dialog's order (its FilterIndex).
enum class SaveType { Text = 1, RichText = 2, HostText = 3, AllFiles = 4 };

// A finished scan whose report is composed afresh from its tree.
struct Scan {
    const FolderTree* tree = nullptr;
    QString path;
    qint64 folders = 0;
    qint64 files = 0;
};

// A text held whole (shared, not copied: one made with QByteArray::fromRawData must stay as it
// is until the last piece) in the format.
[[nodiscard]] HostFileWriter::Pieces contentOf(Format format, const QByteArray& text,
                                               const RtfWriter::Font& font);
// The report of a scan in the spelling and the format, composed while it is written, with the
// progress of its lines. The tree must not change until the last piece; each piece shares the
// composer's memory and is valid until the next one is asked for (as a writer uses them).
[[nodiscard]] HostFileWriter::Pieces contentOf(Format format, const Scan& scan,
                                               ReportSpelling spelling, const RtfWriter::Font& font,
                                               const ReportStream::Progress& progress = {});

// What a save of the type writes: the results box's text, as plain text or rich text; for the
// host spelling, the scan's report with host paths (the box holds the Windows spelling), or the
// box's text as it stands when no scan has filled the tree.
[[nodiscard]] HostFileWriter::Pieces savedContent(SaveType type, const QByteArray& boxText,
                                                  const RtfWriter::Font& font, const Scan& scan);

}  // namespace ReportFormat
