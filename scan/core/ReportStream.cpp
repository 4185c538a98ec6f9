/*
 * Hands out a report to a caller that pulls: the header first, then the node lines piece by piece.
 * The progress of a whole piece is told on the caller's thread just before that piece is returned.
 */
#include "ReportStream.h"

#include "scan/core/ReportPieces.h"
#include "scan/core/ResultsReport.h"

ReportStream::ReportStream(const FolderTree& tree, const QString& scanPath, qint64 folders,
                           qint64 files, ReportSpelling spelling, const ThreadPolicy& threads)
    : m_tree(tree),
      m_spelling(spelling),
      m_threads(threads),
      m_header(ResultsReport::header(scanPath, folders, files)) {}

// Defined here because deleting m_pieces needs the complete ReportPieces, which the header only
// declares.
ReportStream::~ReportStream() = default;

QByteArrayView ReportStream::next() {
    if (!m_headerGiven) {
        m_headerGiven = true;
        return m_header;
    }
    if (m_tree.count() == 0)
        return {};
    // The workers start once the header is out of the way.
    if (!m_pieces)
        m_pieces = std::make_unique<ReportPieces>(m_tree, m_threads, m_spelling);
    const ReportPieces::Piece* piece = m_pieces->next();
    if (piece == nullptr)
        return {};
    tellProgress(piece->first, piece->last);
    return QByteArrayView(piece->bytes.data(), qsizetype(piece->bytes.size()));
}

void ReportStream::tellProgress(FolderTree::Node first, FolderTree::Node last) {
    if (!m_progress)
        return;
    const std::uint64_t count = m_tree.count();
    for (FolderTree::Node node = first; node < last; ++node) {
        const std::uint64_t hundredths = ResultsReport::percentHundredths(node, count);
        // The last value told is kept across pieces, so a new piece does not repeat it. Its
        // starting value is no percentage, so node 1 is told.
        if (hundredths != m_shownHundredths) {
            m_shownHundredths = hundredths;
            m_progress(node, count);
        }
    }
}
