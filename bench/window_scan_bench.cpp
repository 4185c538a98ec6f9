// A whole scan in a real folder-scan window against `find TREE > /dev/null` on the same tree, in
// rounds: each round times find, then the walk alone, then the scan in a window, each in a fresh
// process (so that each peak memory is its own), and prints the figures of the round and the
// ratios within it; then the medians, and the growth from one tree to the next.
//
// Usage: window_scan_bench [--rounds N] [--cold] [--shots FOLDER] TREE [TREE ...]
//   TREE: a folder to scan, for example a corpus made by make_corpus (smallest first).
//   --rounds N   rounds per tree (default 5).
//   --cold       drop the page cache before each timed run of either side (needs root);
//                otherwise a find run first warms the caches.
//   --shots F    saves the window at the report's start, middle and end, and the tree, as PNG
//                files under F/<tree name>/ (first round only).
// One scan alone, for timing the whole process from outside: window_scan_bench --window TREE
// --scan-only (it ends once the window is idle with the report in the box).
#include "BenchSupport.h"
#include "WindowScan.h"
#include "help/WebEngineSetup.h"

#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <cstdio>

namespace {

struct Round {
    double find = 0;
    QMap<QString, QString> walk;
    QMap<QString, QString> window;

    [[nodiscard]] double walkSeconds() const { return walk.value("walk_s").toDouble(); }
    [[nodiscard]] double scanSeconds() const { return window.value("scan_s").toDouble(); }
    [[nodiscard]] double peak() const { return window.value("peak_bytes").toDouble(); }
    [[nodiscard]] double report() const { return window.value("report_bytes").toDouble(); }
    [[nodiscard]] double nodes() const { return walk.value("nodes").toDouble(); }
    // Peak memory against what the report may cost: 1.25 times its size and 100 MB.
    [[nodiscard]] double peakShare() const { return peak() / (1.25 * report() + 100e6); }
};

struct TreeResult {
    QString tree;
    double nodes = 0;
    double scanSeconds = 0;
    double peak = 0;
};

void printRound(int number, const Round& r) {
    const double storePerNode = r.walk.value("store_node_bytes").toDouble() / r.nodes();
    const double namesPerNode = r.walk.value("store_name_bytes").toDouble() / r.nodes();
    const double allocatedPerNode = r.walk.value("store_allocated_bytes").toDouble() / r.nodes();
    std::printf(
        "| %d | %.2f | %.2f (%.2fx) | %.2f (%.2fx) | %s (%.2f of the limit) | %.0f | "
        "%.1f + %.1f (%.1f) | %.2f | %.2f | %.0f / %.0f / %.0f | %.2f |\n",
        number, r.find, r.walkSeconds(), r.walkSeconds() / r.find, r.scanSeconds(),
        r.scanSeconds() / r.find, qPrintable(BenchSupport::megabytes(r.peak())), r.peakShare(),
        r.peak() / r.nodes(), storePerNode, namesPerNode, allocatedPerNode,
        r.window.value("caption_longest_pause_s").toDouble(),
        r.window.value("event_loop_longest_stall_s").toDouble(),
        r.window.value("tree_click_ms").toDouble(), r.window.value("tree_expand_ms").toDouble(),
        r.window.value("tree_end_ms").toDouble(), r.window.value("typing_ms").toDouble());
    std::fflush(stdout);
}

bool runTree(const QString& tree, int rounds, bool cold, const QString& shots,
             QList<TreeResult>& results) {
    std::printf("\n### %s (%s cache)\n\n", qPrintable(tree), cold ? "cold" : "warm");
    std::printf(
        "| round | find s | walk alone s | scan in the window s | peak memory | "
        "peak B/node | tree store B/node + names (allocated) | longest caption pause s | "
        "longest event-loop stall s | "
        "tree click / expand / End ms | typing ms/key |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    if (!cold)
        BenchSupport::timeFind(tree);  // warms the caches for both sides
    const auto prepare = [cold] {
        if (cold && !BenchSupport::dropCaches()) {
            std::fprintf(stderr, "the page cache cannot be dropped here (root is needed)\n");
            return false;
        }
        return true;
    };
    QList<Round> all;
    for (int i = 0; i < rounds; ++i) {
        Round round;
        if (!prepare())
            return false;
        round.find = BenchSupport::timeFind(tree);
        if (!prepare())
            return false;
        round.walk = BenchSupport::runChild({QStringLiteral("--walk"), tree});
        if (!prepare())
            return false;
        QStringList arguments{QStringLiteral("--window"), tree};
        if (!shots.isEmpty() && i == 0)
            arguments << QStringLiteral("--shots") << shots + '/' + QFileInfo(tree).fileName();
        round.window = BenchSupport::runChild(arguments);
        if (round.walk.isEmpty() || round.window.isEmpty())
            return false;
        printRound(i + 1, round);
        all << round;
    }
    QList<double> find, walk, scan, walkShare, scanShare, peak, peakShare;
    for (const Round& r : all) {
        find << r.find;
        walk << r.walkSeconds();
        scan << r.scanSeconds();
        walkShare << r.walkSeconds() / r.find;
        scanShare << r.scanSeconds() / r.find;
        peak << r.peak();
        peakShare << r.peakShare();
    }
    using BenchSupport::median;
    const Round& first = all.first();
    std::printf(
        "\nmedians of %d rounds: find %.2f s; walk alone %.2f s = %.2fx find; scan in the "
        "window %.2f s = %.2fx find; peak %s = %.2f of 1.25 x report (%s) + 100 MB\n",
        rounds, median(find), median(walk), median(walkShare), median(scan), median(scanShare),
        qPrintable(BenchSupport::megabytes(median(peak))), median(peakShare),
        qPrintable(BenchSupport::megabytes(first.report())));
    std::printf(
        "nodes %.0f, %s; caption changes %s, longest pause after \"%s\", longest "
        "stall of the event loop after \"%s\"\n",
        first.nodes(), qPrintable(first.window.value("line_counter")),
        qPrintable(first.window.value("caption_changes")),
        qPrintable(first.window.value("caption_longest_pause_after")),
        qPrintable(first.window.value("event_loop_longest_stall_after")));
    for (const char* place : {"box_start", "box_middle", "box_end"})
        std::printf("%s: %s\n", place, qPrintable(first.window.value(place)));
    std::printf("tree expanded whole in %.2f s, then %.2f ms a page (column %s px)\n",
                first.window.value("tree_expand_all_s").toDouble(),
                first.window.value("tree_page_ms").toDouble(),
                qPrintable(first.window.value("tree_column_px")));
    std::fflush(stdout);
    results << TreeResult{tree, first.nodes(), median(scan), median(peak)};
    return true;
}

void printGrowth(const QList<TreeResult>& results) {
    for (qsizetype i = 1; i < results.size(); ++i) {
        const TreeResult& a = results[i - 1];
        const TreeResult& b = results[i];
        const double steps = std::log10(b.nodes / a.nodes);  // tenfold steps
        const double time = b.scanSeconds / a.scanSeconds;
        const double memory = b.peak / a.peak;
        std::printf(
            "growth %s -> %s: entries x%.1f, time x%.1f, memory x%.1f (per tenfold step: "
            "time x%.1f, memory x%.1f; at most x11 each)\n",
            qPrintable(QFileInfo(a.tree).fileName()), qPrintable(QFileInfo(b.tree).fileName()),
            b.nodes / a.nodes, time, memory, std::pow(time, 1 / steps),
            std::pow(memory, 1 / steps));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--walk") {
        QCoreApplication application(argc, argv);
        return WindowScan::walkAlone(QString::fromLocal8Bit(argv[2]));
    }
    if (argc >= 3 && std::string(argv[1]) == "--window") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        WebEngineSetup::prepareBeforeApplication();
        QApplication application(argc, argv);
        QString shots;
        bool scanOnly = false;
        for (int i = 3; i < argc; ++i) {
            if (std::string(argv[i]) == "--shots" && i + 1 < argc)
                shots = QString::fromLocal8Bit(argv[++i]);
            else if (std::string(argv[i]) == "--scan-only")
                scanOnly = true;
        }
        const int result = WindowScan::inWindow(QString::fromLocal8Bit(argv[2]), shots, scanOnly);
        std::fflush(stdout);
        ::_exit(result);  // the windows need no orderly teardown here
    }

    QCoreApplication application(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    int rounds = 5;
    bool cold = false;
    QString shots;
    QStringList trees;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--rounds") && !args.isEmpty()) {
            rounds = std::max(1, args.takeFirst().toInt());
        } else if (arg == QLatin1String("--cold")) {
            cold = true;
        } else if (arg == QLatin1String("--shots") && !args.isEmpty()) {
            shots = QFileInfo(args.takeFirst()).absoluteFilePath();
        } else {
            trees << QFileInfo(arg).absoluteFilePath();
        }
    }
    if (trees.isEmpty()) {
        std::fprintf(stderr,
                     "usage: window_scan_bench [--rounds N] [--cold] [--shots FOLDER] TREE...\n");
        return 2;
    }
    QList<TreeResult> results;
    for (const QString& tree : trees) {
        if (!QFileInfo(tree).isDir()) {
            std::fprintf(stderr, "%s is not a folder\n", qPrintable(tree));
            return 1;
        }
        if (!runTree(tree, rounds, cold, shots, results))
            return 1;
    }
    printGrowth(results);
    return 0;
}
