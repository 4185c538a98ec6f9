// Times the scan core on a big tree against `find` on the same tree: the walk into the folder
// tree (with and without read-ahead), the results report, its rich-text form, and the peak
// memory. Usage: scan_bench [tree-folder] [entries]
//   With a folder that exists, that tree is used as it is; a folder that does not exist is
//   built there and kept for the next run; without a folder a temporary tree is built and
//   removed afterwards. entries defaults to 1,000,000.

#include "BenchSupport.h"
#include "platform/FileSystemObject.h"
#include "platform/WinPath.h"
#include "scan/FolderTree.h"
#include "scan/FolderWalk.h"
#include "scan/ResultsReport.h"
#include "scan/RtfWriter.h"
#include "scan/ScanCounters.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>

namespace {

struct WalkResult {
    double seconds = 0;
    quint32 nodes = 0;
    int unreadable = 0;
};

WalkResult timeWalk(FolderTree& tree, const QString& path, int threads) {
    tree.clear();
    ScanCounters counters;
    const FileSystemObject fileSystem;
    FolderWalk walk(fileSystem, tree, counters);
    walk.setReadAheadThreads(threads);
    QElapsedTimer timer;
    timer.start();
    tree.addRoot(path);
    walk.scanFolder(path);
    WalkResult result;
    result.seconds = timer.nsecsElapsed() / 1e9;
    result.nodes = tree.count();
    result.unreadable = walk.unreadableCount();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const long entries = args.size() > 2 ? args.at(2).toLong() : 1000000;

    QTemporaryDir temporary(QDir::tempPath() + QStringLiteral("/scan-bench-XXXXXX"));
    QString treePath;
    if (args.size() > 1) {
        treePath = QFileInfo(args.at(1)).absoluteFilePath();
    } else {
        treePath = temporary.filePath(QStringLiteral("tree"));
    }
    if (!QFileInfo(treePath).isDir()) {
        std::printf("building a tree of %ld entries in %s ...\n", entries, qPrintable(treePath));
        QElapsedTimer timer;
        timer.start();
        if (!BenchSupport::buildTree(QFile::encodeName(treePath), entries)) {
            std::fprintf(stderr, "could not build the tree: %s\n", std::strerror(errno));
            return 1;
        }
        std::printf("built in %.1f s\n", timer.nsecsElapsed() / 1e9);
    }
    const QString scanPath = WinPath::fromHost(QFile::encodeName(treePath));
    if (scanPath.isEmpty()) {
        std::fprintf(stderr, "no drive holds %s\n", qPrintable(treePath));
        return 1;
    }

    long findLines = 0;
    BenchSupport::timeFind(treePath, findLines);  // warms the caches for everything that follows
    const double findSeconds = BenchSupport::timeFind(treePath, findLines);
    std::printf("tree: %s (%ld entries by find, scan path %s)\n", qPrintable(treePath), findLines,
                qPrintable(scanPath));
    std::printf("%-34s %8.3f s\n", "find | wc -l", findSeconds);

    FolderTree tree;
    const WalkResult single = timeWalk(tree, scanPath, 0);
    std::printf("%-34s %8.3f s  %5.2fx find  (%u nodes)\n", "walk, one thread", single.seconds,
                single.seconds / findSeconds, single.nodes);
    const int threads =
        args.size() > 3 ? args.at(3).toInt() : FolderWalk::defaultReadAheadThreads();
    const WalkResult ahead = timeWalk(tree, scanPath, threads);
    char label[64];
    std::snprintf(label, sizeof label, "walk, read-ahead on %d threads", threads);
    std::printf("%-34s %8.3f s  %5.2fx find  (%u nodes, %d unreadable)\n", label, ahead.seconds,
                ahead.seconds / findSeconds, ahead.nodes, ahead.unreadable);
    const long rssAfterWalk = BenchSupport::peakRssKiB();

    QElapsedTimer timer;
    timer.start();
    (void)tree.childCount(1);
    const double indexSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("%-34s %8.3f s\n", "child index for the view", indexSeconds);

    timer.restart();
    int progressCalls = 0;
    const QByteArray report = ResultsReport::compose(
        tree, scanPath, 0, 0, [&](std::uint64_t, std::uint64_t) { ++progressCalls; });
    const double reportSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("%-34s %8.3f s  %5.2fx find  (%.1f MB, %lld lines, %d progress calls)\n",
                "results report", reportSeconds, reportSeconds / findSeconds, report.size() / 1e6,
                static_cast<long long>(report.count('\n')), progressCalls);

    timer.restart();
    const QByteArray rtf = RtfWriter::fromUtf8(report);
    const double rtfSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("%-34s %8.3f s  %5.2fx find  (%.1f MB)\n", "rich text of the report", rtfSeconds,
                rtfSeconds / findSeconds, rtf.size() / 1e6);

    const double total = ahead.seconds + indexSeconds + reportSeconds;
    std::printf("%-34s %8.3f s  %5.2fx find\n", "walk + index + report", total,
                total / findSeconds);
    std::printf("peak memory (RSS): %.1f MB after the walks, %.1f MB at the end\n",
                rssAfterWalk / 1024.0, BenchSupport::peakRssKiB() / 1024.0);
    return 0;
}
