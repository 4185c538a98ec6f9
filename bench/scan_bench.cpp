// Times the scan core on a big tree against `find` on the same tree: the walk into the folder
// tree (with and without read-ahead), the results report, its rich-text form, and the peak
// memory. Usage: scan_bench [tree-folder] [entries]
//   With a folder that exists, that tree is used as it is; a folder that does not exist is
//   built there and kept for the next run; without a folder a temporary tree is built and
//   removed afterwards. entries defaults to 1,000,000.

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

constexpr int filesPerFolder = 16;
constexpr int foldersPerFolder = 4;

// Builds a tree of about `entries` folders and files: every folder holds 16 files and 4
// sub-folders, breadth first, until the count is reached.
bool buildTree(const QByteArray& root, long entries) {
    if (::mkdir(root.constData(), 0755) != 0 && errno != EEXIST)
        return false;
    std::deque<QByteArray> folders{root};
    long made = 0;
    while (made < entries && !folders.empty()) {
        const QByteArray folder = folders.front();
        folders.pop_front();
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        for (int i = 0; i < filesPerFolder && made < entries; ++i, ++made) {
            const QByteArray name = "file_" + QByteArray::number(made) + ".dat";
            const int file = ::openat(fd, name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (file < 0)
                return false;
            ::close(file);
        }
        for (int i = 0; i < foldersPerFolder && made < entries; ++i, ++made) {
            const QByteArray name = "Folder " + QByteArray::number(made);
            if (::mkdirat(fd, name.constData(), 0755) != 0)
                return false;
            folders.push_back(folder + '/' + name);
        }
        ::close(fd);
    }
    return true;
}

long peakRssKiB() {
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// `find <tree> | wc -l`, the two programs piped without a shell.
double timeFind(const QString& tree, long& lines) {
    QElapsedTimer timer;
    timer.start();
    QProcess find;
    QProcess wc;
    find.setStandardOutputProcess(&wc);
    find.start(QStringLiteral("find"), {tree});
    wc.start(QStringLiteral("wc"), {QStringLiteral("-l")});
    find.waitForFinished(-1);
    wc.closeWriteChannel();
    wc.waitForFinished(-1);
    const double seconds = timer.nsecsElapsed() / 1e9;
    lines = wc.readAllStandardOutput().trimmed().toLong();
    return seconds;
}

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
        if (!buildTree(QFile::encodeName(treePath), entries)) {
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
    timeFind(treePath, findLines);  // warms the caches for everything that follows
    const double findSeconds = timeFind(treePath, findLines);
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
    const long rssAfterWalk = peakRssKiB();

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
                rssAfterWalk / 1024.0, peakRssKiB() / 1024.0);
    return 0;
}
