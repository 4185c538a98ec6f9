#pragma once

#include "scan/core/FolderTree.h"
#include "scan/core/ReportSpelling.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class ReportPieces;
class ThreadPolicy;

// The results report of a scan (ResultsReport) handed out a piece at a time as the reader asks
// for it: the header, then the item lines in runs of whole lines, composed by worker threads a
// few pieces ahead (ReportPieces). For a reader that pulls, such as a file being written; the
// results box, which is pushed to, takes the same pieces through ResultsReport::write.
class ReportStream {
public:
    // Called with (i, count) before the line of node i is handed over, whenever the percentage
    // i / count with two decimals changes (ResultsReport::percentHundredths).
    using Progress = std::function<void(std::uint64_t done, std::uint64_t count)>;

    // The tree must not change until the last piece was read or the stream is gone.
    ReportStream(const FolderTree& tree, const QString& scanPath, qint64 folders, qint64 files,
                 ReportSpelling spelling, const ThreadPolicy& threads);
    ~ReportStream();
    ReportStream(const ReportStream&) = delete;
    ReportStream& operator=(const ReportStream&) = delete;

    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // The next piece, valid until the next call; empty once the whole report was handed out.
    // A failure of the composing (out of memory, here or in a worker) is thrown.
    [[nodiscard]] QByteArrayView next();

private:
    void tellProgress(FolderTree::Node first, FolderTree::Node last);

    const FolderTree& m_tree;
    const ReportSpelling m_spelling;
    const ThreadPolicy& m_threads;
    QByteArray m_header;
    bool m_headerGiven = false;
    std::unique_ptr<ReportPieces> m_pieces;
    Progress m_progress;
    std::uint64_t m_shownHundredths = ~std::uint64_t(0);
};
