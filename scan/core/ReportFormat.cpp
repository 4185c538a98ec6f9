#include "ReportFormat.h"

#include "scan/core/ReportStream.h"
#include "scan/core/ThreadPolicy.h"

#include <memory>

namespace ReportFormat {

HostFileWriter::Pieces contentOf(Format format, const QByteArray& text,
                                 const RtfWriter::Font& font) {
    if (format == Format::RichText) {
        auto document = std::make_shared<RtfWriter>(text, font);
        return [document] { return document->next(); };
    }
    auto given = std::make_shared<bool>(false);
    return [text, given] {
        if (*given)
            return QByteArray();
        *given = true;
        return text;
    };
}

HostFileWriter::Pieces contentOf(Format format, const Scan& scan, ReportSpelling spelling,
                                 const RtfWriter::Font& font,
                                 const ReportStream::Progress& progress) {
    // The composing workers start at the first piece, on the thread that writes.
    auto stream = std::make_shared<std::unique_ptr<ReportStream>>();
    RtfWriter::Source text = [stream, scan, spelling, progress] {
        if (!*stream) {
            *stream =
                std::make_unique<ReportStream>(*scan.tree, scan.path, scan.folders, scan.files,
                                               spelling, ThreadPolicy::standard());
            (*stream)->setProgress(progress);
        }
        // Shared, not copied: the writer is done with a piece before it asks for the next.
        const QByteArrayView piece = (*stream)->next();
        return QByteArray::fromRawData(piece.data(), piece.size());
    };
    if (format == Format::PlainText)
        return text;
    auto document = std::make_shared<RtfWriter>(std::move(text), font);
    return [document] { return document->next(); };
}

HostFileWriter::Pieces savedContent(SaveType type, const QByteArray& boxText,
                                    const RtfWriter::Font& font, const Scan& scan) {
    switch (type) {
        case SaveType::RichText:
            return contentOf(Format::RichText, boxText, font);
        case SaveType::HostText:
            // Without a scan behind the box there is no path to spell otherwise.
            if (scan.tree != nullptr && !scan.tree->isEmpty())
                return contentOf(Format::PlainText, scan, ReportSpelling::Host, font);
            break;
        case SaveType::Text:
        case SaveType::AllFiles:
            break;
    }
    return contentOf(Format::PlainText, boxText, font);
}

}  // namespace ReportFormat
