#include "ResultsReport.h"

#include "scan/core/ReportLines.h"
#include "scan/core/ReportStream.h"
#include "scan/core/ThreadPolicy.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char header1[] =
    "-----------Foldertrek RESULTS-----------\n\nDrive Scanned:\n            ";
constexpr char header2[] = "\nNumber of Folders:\n           ";
constexpr char header3[] = "\nNumber of Files:\n           ";

// The node lines' length, summed over ranges of nodes, on as many threads as the policy gives.
qint64 nodeLinesSize(const FolderTree& tree, const ThreadPolicy& threads) {
    const std::uint64_t count = tree.count();
    const auto parts = std::size_t(std::max(threads.sizingParts(count), 1));
    std::vector<qint64> sums(parts, 0);
    threads.runParts("report-sizing", int(parts), [&](int part) {
        ReportLines lines(tree);
        const auto first = FolderTree::Node(1 + count * std::size_t(part) / parts);
        const auto last = FolderTree::Node(1 + count * std::size_t(part + 1) / parts);
        qint64 total = 0;
        for (FolderTree::Node node = first; node < last; ++node)
            total += lines.line(node).size() + 1;
        sums[std::size_t(part)] = total;
    });
    qint64 total = 0;
    for (const qint64 sum : sums)
        total += sum;
    return total;
}

}  // namespace

QByteArray ResultsReport::header(const QString& scanPath, qint64 folders, qint64 files) {
    return header1 + scanPath.toUtf8() + header2 + QByteArray::number(folders) + header3 +
           QByteArray::number(files) + "\n\n";
}

std::uint64_t ResultsReport::percentHundredths(std::uint64_t i, std::uint64_t count) {
    if (count == 0)
        return 0;
    const std::uint64_t scaled = i * 10000;
    const std::uint64_t whole = scaled / count;
    const std::uint64_t rest = scaled % count;
    if (2 * rest != count)
        return whole + (2 * rest > count ? 1 : 0);
    // An exact half: the caption's formatter rounds the double it is given, so ask it.
    const QString shown = QString::number(double(i) / double(count) * 100.0, 'f', 2);
    const QString down = QString::number(double(whole) / 100.0, 'f', 2);
    return shown == down ? whole : whole + 1;
}

qint64 ResultsReport::lineCount(const FolderTree& tree) {
    return headerLines + qint64(tree.count());
}

qint64 ResultsReport::size(const FolderTree& tree, const QString& scanPath, qint64 folders,
                           qint64 files, const ThreadPolicy& threads) {
    return header(scanPath, folders, files).size() + nodeLinesSize(tree, threads);
}

qint64 ResultsReport::size(const FolderTree& tree, const QString& scanPath, qint64 folders,
                           qint64 files) {
    return size(tree, scanPath, folders, files, ThreadPolicy::standard());
}

void ResultsReport::forEachProgress(std::uint64_t count, const Progress& progress) {
    std::uint64_t shown = ~std::uint64_t(0);
    for (std::uint64_t node = 1; node <= count; ++node) {
        const std::uint64_t hundredths = percentHundredths(node, count);
        if (hundredths != shown) {
            shown = hundredths;
            progress(node, count);
        }
    }
}

void ResultsReport::write(const FolderTree& tree, const QString& scanPath, qint64 folders,
                          qint64 files, const TextSink& sink, const Progress& progress) {
    const QByteArray head = header(scanPath, folders, files);
    sink(head.constData(), head.size());
    const std::uint64_t count = tree.count();
    ReportLines lines(tree);
    QByteArray piece;
    std::uint64_t shownHundredths = ~std::uint64_t(0);
    for (FolderTree::Node node = 1; node <= count; ++node) {
        if (progress) {
            const std::uint64_t hundredths = percentHundredths(node, count);
            if (hundredths != shownHundredths) {
                shownHundredths = hundredths;
                progress(node, count);
            }
        }
        const QByteArrayView line = lines.line(node);
        piece.append(line.data(), line.size());
        piece += '\n';
        if (node % nodesPerPiece == 0 || node == count) {
            sink(piece.constData(), piece.size());
            piece.clear();  // keeps its memory for the next piece
        }
    }
}

QByteArray ResultsReport::compose(const FolderTree& tree, const QString& scanPath, qint64 folders,
                                  qint64 files, const Progress& progress) {
    QByteArray out;
    out.reserve(qsizetype(size(tree, scanPath, folders, files)));
    write(
        tree, scanPath, folders, files,
        [&out](const char* bytes, qsizetype length) { out.append(bytes, length); }, progress);
    return out;
}

QByteArray ResultsReport::compose(const FolderTree& tree, const QString& scanPath, qint64 folders,
                                  qint64 files, ReportSpelling spelling) {
    QByteArray out;
    ReportStream stream(tree, scanPath, folders, files, spelling, ThreadPolicy::standard());
    for (QByteArrayView piece = stream.next(); !piece.isEmpty(); piece = stream.next())
        out.append(piece);
    return out;
}
