#pragma once

#include "scan/core/FolderTree.h"
#include "scan/core/ReportSpelling.h"
#include "scan/core/TextPieces.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class ThreadPolicy;

// The results report of a scan (WriteResults' text) as UTF-8 bytes: the nine header lines, then
// one line per tree node in node order, the node's full path with doubled backslashes made
// single (makev, Makev.h). Every line ends in a single line feed.
//
// A big report is never held whole here: write() hands it over in pieces as they are composed,
// and size() tells beforehand exactly how long it is. The results box does not take it as text
// at all: it reads the report from the tree (ReportText).
class ResultsReport {
public:
    // Called with (i, count) before the line of node i is handed over, whenever the percentage
    // i / count with two decimals changes (at most 10001 times; the last call shows 100.00%).
    using Progress = std::function<void(std::uint64_t done, std::uint64_t count)>;

    // The header's lines, before the first node's.
    static constexpr qint64 headerLines = 9;
    // Those lines, each with its line feed.
    [[nodiscard]] static QByteArray header(const QString& scanPath, qint64 folders, qint64 files);

    // The exact length in bytes of the report of the tree as it stands. Helper threads (as
    // threads gives them) sum parts of it; failures are thrown, a helper's too.
    [[nodiscard]] static qint64 size(const FolderTree& tree, const QString& scanPath,
                                     qint64 folders, qint64 files, const ThreadPolicy& threads);
    [[nodiscard]] static qint64 size(const FolderTree& tree, const QString& scanPath,
                                     qint64 folders, qint64 files);
    // The report's lines: the header's and one for each node.
    [[nodiscard]] static qint64 lineCount(const FolderTree& tree);
    // Hands the report of the tree to sink in pieces of the lines of nodesPerPiece nodes,
    // composed on this thread. folders and files are written as plain digits. The tree must not
    // change meanwhile. Failures (out of memory, or the sink's) are thrown; whatever sink
    // received before then is the report's start.
    static constexpr FolderTree::Node nodesPerPiece = 1024;
    static void write(const FolderTree& tree, const QString& scanPath, qint64 folders, qint64 files,
                      const TextSink& sink, const Progress& progress = {});
    // Calls progress(i, count) for the nodes i of 1 .. count at which the report's progress
    // shows a new percentage, as write() does before their lines.
    static void forEachProgress(std::uint64_t count, const Progress& progress);
    // The whole report in one array.
    [[nodiscard]] static QByteArray compose(const FolderTree& tree, const QString& scanPath,
                                            qint64 folders, qint64 files,
                                            const Progress& progress = {});
    // The same with the item lines in the given spelling.
    [[nodiscard]] static QByteArray compose(const FolderTree& tree, const QString& scanPath,
                                            qint64 folders, qint64 files, ReportSpelling spelling);

    // The hundredths of a percent that i / count shows with two decimals (as the caption's
    // number format rounds it); the progress is called when this changes.
    [[nodiscard]] static std::uint64_t percentHundredths(std::uint64_t i, std::uint64_t count);
};
