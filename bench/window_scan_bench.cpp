// A whole scan in a real folder-scan window against `find TREE > /dev/null` on the same tree, in
// rounds, in one of two modes:
//
// - offscreen (the default): each round times find, then the walk alone, then the scan in a
//   window on Qt's offscreen platform, each in a fresh process (so that each peak memory is its
//   own), and prints the figures of the round and the ratios within it; then the medians, the
//   tree's click, expand and End times, and the growth from one tree to the next.
// - real session (--real-session): the program as a person meets it. An X session of its own
//   (Xvfb and openbox) runs the real foldertrek, a fresh process each round; the path is typed
//   into its path box and Enter pressed (xdotool), and the scan's time runs from Enter to the
//   program's last use of CPU before a quiet second, with the caption showing the scanned path.
//   find runs three times each round and the ratio uses its best; the peak memory is the
//   program's VmHWM.
//
// At the end: the growth from one tree to the next, and a table of the targets against what was
// measured (the results box's figures, from one scan of the largest tree in a window on the
// offscreen platform: the keys, a find and Save Results against the same text written whole).
//
// Usage: window_scan_bench [--real-session [--program FILE]] [--rounds N] [--cold]
//                          [--shots FOLDER] TREE [TREE ...]
//   TREE: a folder to scan, for example a corpus made by make_corpus (smallest first).
//   --rounds N   rounds per tree (default 5).
//   --cold       drop the page cache before each timed run of either side (needs root);
//                otherwise a find run first warms the caches.
//   --shots F    saves the window at the report's start, middle and end, and the tree, as PNG
//                files under F/<tree name>/ (first round only; the real session saves the screen
//                at the scan's end).
//   --program F  the foldertrek to run in the real session (default: the one of this build).
// One scan alone, for timing the whole process from outside: window_scan_bench --window TREE
// --scan-only (it ends once the window is idle with the report in the box).
#include "BenchSupport.h"
#include "RealSession.h"
#include "WindowScan.h"
#include "help/WebEngineSetup.h"
#include "platform/WinPath.h"

#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Peak memory against what the report may cost: 0.35 times its size and 100 MB (the tree holds
// every name; the report is not held as text).
double limitShare(double peak, double report) {
    return peak / (0.35 * report + 100e6);
}

struct Options {
    int rounds = 5;
    bool cold = false;
    bool realSession = false;
    QString shots;
    QString program = QStringLiteral(FOLDERTREK_PROGRAM);
    QStringList trees;
};

// Drops the page cache before a timed run when the rounds are cold.
bool prepare(bool cold) {
    if (cold && !BenchSupport::dropCaches()) {
        std::fprintf(stderr, "the page cache cannot be dropped here (root is needed)\n");
        return false;
    }
    return true;
}

struct Round {
    double find = 0;
    QMap<QString, QString> walk;
    QMap<QString, QString> window;

    [[nodiscard]] double walkSeconds() const { return walk.value("walk_s").toDouble(); }
    [[nodiscard]] double scanSeconds() const { return window.value("scan_s").toDouble(); }
    [[nodiscard]] double peak() const { return window.value("peak_bytes").toDouble(); }
    [[nodiscard]] double report() const { return window.value("report_bytes").toDouble(); }
    [[nodiscard]] double nodes() const { return walk.value("nodes").toDouble(); }
    [[nodiscard]] double peakShare() const { return limitShare(peak(), report()); }
};

struct TreeResult {
    QString tree;
    double nodes = 0;
    double scanSeconds = 0;
    double peak = 0;
    double share = 0;       // the scan's median time against find's
    double worstShare = 0;  // the slowest round's
    double report = 0;      // bytes
    QMap<QString, QString> window;  // the box's figures at the end of the report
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
    QList<Round> all;
    for (int i = 0; i < rounds; ++i) {
        Round round;
        if (!prepare(cold))
            return false;
        round.find = BenchSupport::timeFind(tree);
        if (!prepare(cold))
            return false;
        round.walk = BenchSupport::runChild({QStringLiteral("--walk"), tree});
        if (!prepare(cold))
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
        "window %.2f s = %.2fx find; peak %s = %.2f of 0.35 x report (%s) + 100 MB\n",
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
    std::printf("paints during the scan: %s\n",
                qPrintable(first.window.value("paints_during_scan")));
    for (const char* place : {"box_start", "box_middle", "box_end"})
        std::printf("%s: %s\n", place, qPrintable(first.window.value(place)));
    std::printf(
        "at the end of the report: Ctrl+End %.1f ms, PageDown %.1f ms, a click %.1f ms, a key "
        "%.1f ms; find of a name near the end %.3f s (%s); Save Results (plain text, to "
        "tmpfs) %.3f s, %s, peak grew %s\n",
        first.window.value("box_end_ms").toDouble(),
        first.window.value("box_pagedown_ms").toDouble(),
        first.window.value("box_click_ms").toDouble(), first.window.value("typing_ms").toDouble(),
        first.window.value("find_s").toDouble(), qPrintable(first.window.value("find")),
        first.window.value("save_s").toDouble(), qPrintable(first.window.value("save")),
        qPrintable(
            BenchSupport::megabytes(first.window.value("save_peak_growth_bytes").toDouble())));
    std::printf("tree expanded whole in %.2f s, then %.2f ms a page (column %s px)\n",
                first.window.value("tree_expand_all_s").toDouble(),
                first.window.value("tree_page_ms").toDouble(),
                qPrintable(first.window.value("tree_column_px")));
    std::fflush(stdout);
    results << TreeResult{tree,           first.nodes(),
                          median(scan),   median(peak),
                          median(scanShare), *std::max_element(scanShare.begin(), scanShare.end()),
                          first.report(), first.window};
    return true;
}

struct RealRound {
    double find = 0;  // the best of three
    QMap<QString, QString> walk;
    RealSession::Scan scan;

    [[nodiscard]] double share() const { return scan.seconds / find; }
    [[nodiscard]] double report() const { return walk.value("report_bytes").toDouble(); }
    [[nodiscard]] double peakShare() const { return limitShare(scan.peakBytes, report()); }
};

bool runRealTree(RealSession& session, const QString& tree, const Options& options,
                 QList<TreeResult>& results) {
    const QString scanPath = WinPath::fromHost(QFile::encodeName(tree));
    if (scanPath.isEmpty()) {
        std::fprintf(stderr, "%s is on no drive of the program\n", qPrintable(tree));
        return false;
    }
    std::printf("\n### %s in a real X session (%s cache), typed as %s\n\n", qPrintable(tree),
                options.cold ? "cold" : "warm", qPrintable(scanPath));
    std::printf(
        "| round | find s (best of 3) | walk alone s | scan as met s | program CPU s | "
        "X server CPU s | openbox CPU s | peak memory |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    if (!options.cold)
        BenchSupport::timeFind(tree);  // warms the caches for both sides
    QList<RealRound> all;
    for (int i = 0; i < options.rounds; ++i) {
        RealRound round;
        round.find = 1e300;
        for (int run = 0; run < 3; ++run) {
            if (!prepare(options.cold))
                return false;
            round.find = std::min(round.find, BenchSupport::timeFind(tree));
        }
        if (!prepare(options.cold))
            return false;
        round.walk = BenchSupport::runChild({QStringLiteral("--walk"), tree});
        if (round.walk.isEmpty() || !prepare(options.cold))
            return false;
        const QString shot = options.shots.isEmpty() || i > 0
                                 ? QString()
                                 : options.shots + '/' + QFileInfo(tree).fileName() +
                                       QStringLiteral("/real-session.png");
        const std::optional<RealSession::Scan> scan =
            session.scan(scanPath + u'\\', QStringLiteral("Foldertrek - [%1]").arg(scanPath), shot);
        if (!scan)
            return false;
        round.scan = *scan;
        std::printf(
            "| %d | %.2f | %.2f | %.2f (%.2fx) | %.2f | %.2f | %.2f | %s (%.2f of the "
            "limit) |\n",
            i + 1, round.find, round.walk.value("walk_s").toDouble(), round.scan.seconds,
            round.share(), round.scan.programCpuSeconds, round.scan.xServerCpuSeconds,
            round.scan.windowManagerCpuSeconds,
            qPrintable(BenchSupport::megabytes(round.scan.peakBytes)), round.peakShare());
        std::fflush(stdout);
        all << round;
    }
    QList<double> find, scan, share, peak, peakShare;
    double worst = 0;
    for (const RealRound& r : all) {
        find << r.find;
        scan << r.scan.seconds;
        share << r.share();
        peak << r.scan.peakBytes;
        peakShare << r.peakShare();
        worst = std::max(worst, r.share());
    }
    using BenchSupport::median;
    const RealRound& first = all.first();
    std::printf(
        "\nmedians of %d rounds: find %.2f s (best of 3 each round); scan as met %.2f s = %.2fx "
        "find (slowest round %.2fx); peak %s = %.2f of 0.35 x report (%s) + 100 MB\n",
        options.rounds, median(find), median(scan), median(share), worst,
        qPrintable(BenchSupport::megabytes(median(peak))), median(peakShare),
        qPrintable(BenchSupport::megabytes(first.report())));
    std::fflush(stdout);
    results << TreeResult{tree,         first.walk.value("nodes").toDouble(),
                          median(scan), median(peak),
                          median(share), worst,
                          first.report(), {}};
    return true;
}

// Prints the growth from each tree to the next; returns the largest per tenfold step in time
// and in memory (0 when no two trees are far enough apart).
std::pair<double, double> printGrowth(const QList<TreeResult>& results) {
    std::pair<double, double> largest{0, 0};
    for (qsizetype i = 1; i < results.size(); ++i) {
        const TreeResult& a = results[i - 1];
        const TreeResult& b = results[i];
        const double steps = std::log10(b.nodes / a.nodes);  // tenfold steps
        if (!(steps > 0.5))
            continue;  // too close in size for a growth per step
        const double time = b.scanSeconds / a.scanSeconds;
        const double memory = b.peak / a.peak;
        std::printf(
            "growth %s -> %s: entries x%.1f, time x%.1f, memory x%.1f (per tenfold step: "
            "time x%.1f, memory x%.1f; at most x11 each)\n",
            qPrintable(QFileInfo(a.tree).fileName()), qPrintable(QFileInfo(b.tree).fileName()),
            b.nodes / a.nodes, time, memory, std::pow(time, 1 / steps),
            std::pow(memory, 1 / steps));
        largest.first = std::max(largest.first, std::pow(time, 1 / steps));
        largest.second = std::max(largest.second, std::pow(memory, 1 / steps));
    }
    return largest;
}

// The targets and what was measured against them, a row each; the box's figures are those of
// the largest tree.
bool printTargets(const QList<TreeResult>& results, std::pair<double, double> growth) {
    std::printf("\n### Targets\n\n| | measured | target | met |\n|---|---|---|---|\n");
    bool allMet = true;
    const auto row = [&allMet](const QString& what, const QString& measured,
                               const QString& target, bool met) {
        std::printf("| %s | %s | %s | %s |\n", qPrintable(what), qPrintable(measured),
                    qPrintable(target), met ? "yes" : "NO");
        allMet = allMet && met;
    };
    using BenchSupport::megabytes;
    for (const TreeResult& r : results) {
        const double limit = 0.35 * r.report + 100e6;
        row(QStringLiteral("whole scan, %1").arg(QFileInfo(r.tree).fileName()),
            QStringLiteral("%1x find (slowest round %2x), peak %3")
                .arg(r.share, 0, 'f', 2)
                .arg(r.worstShare, 0, 'f', 2)
                .arg(megabytes(r.peak)),
            QStringLiteral("≤ 0.30x, every round ≤ 0.35x; peak ≤ %1").arg(megabytes(limit)),
            r.share <= 0.30 && r.worstShare <= 0.35 && r.peak <= limit);
    }
    const TreeResult& largest = results.last();
    const QMap<QString, QString>& box = largest.window;
    const QString name = QFileInfo(largest.tree).fileName();
    const auto figure = [&box](const char* key) { return box.value(key).toDouble(); };
    const double slowestKey = std::max({figure("box_end_ms"), figure("box_pagedown_ms"),
                                        figure("box_click_ms"), figure("typing_ms")});
    row(QStringLiteral("Ctrl+End, PageDown, a click, a key at the end, %1").arg(name),
        QStringLiteral("%1, %2, %3, %4 ms")
            .arg(figure("box_end_ms"), 0, 'f', 1)
            .arg(figure("box_pagedown_ms"), 0, 'f', 1)
            .arg(figure("box_click_ms"), 0, 'f', 1)
            .arg(figure("typing_ms"), 0, 'f', 1),
        QStringLiteral("each ≤ 16 ms"), !box.isEmpty() && slowestKey <= 16);
    const bool saved = box.value("save") == QLatin1String("every byte written");
    row(QStringLiteral("Save Results to tmpfs, %1").arg(name),
        QStringLiteral("%1 s (the text held whole and written at once: %2 s), %3; peak grew %4")
            .arg(figure("save_s"), 0, 'f', 3)
            .arg(figure("save_whole_text_s"), 0, 'f', 3)
            .arg(box.value("save"))
            .arg(megabytes(figure("save_peak_growth_bytes"))),
        QStringLiteral("no slower than the whole text; peak ≤ the scan's + 50 MB"),
        saved && figure("save_s") <= figure("save_whole_text_s") &&
            figure("save_peak_growth_bytes") <= 50e6);
    const QString find = box.value("find");
    const QRegularExpressionMatch paints =
        QRegularExpression(QStringLiteral("(\\d+) paints meanwhile")).match(find);
    row(QStringLiteral("find of a name near the end, %1").arg(name),
        QStringLiteral("%1 s (%2)").arg(figure("find_s"), 0, 'f', 3).arg(find),
        QStringLiteral("≤ 1 s, the window painting meanwhile"),
        find.startsWith(QLatin1String("found")) && figure("find_s") <= 1 &&
            paints.hasMatch() && paints.captured(1).toInt() > 0);
    if (growth.first > 0)
        row(QStringLiteral("growth per tenfold step"),
            QStringLiteral("time x%1, memory x%2")
                .arg(growth.first, 0, 'f', 1)
                .arg(growth.second, 0, 'f', 1),
            QStringLiteral("≤ 11x each"), growth.first <= 11 && growth.second <= 11);
    std::printf("\n%s\n", allMet ? "every target met" : "SOME TARGETS NOT MET");
    return allMet;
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
    Options options;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--rounds") && !args.isEmpty()) {
            options.rounds = std::max(1, args.takeFirst().toInt());
        } else if (arg == QLatin1String("--cold")) {
            options.cold = true;
        } else if (arg == QLatin1String("--real-session")) {
            options.realSession = true;
        } else if (arg == QLatin1String("--program") && !args.isEmpty()) {
            options.program = QFileInfo(args.takeFirst()).absoluteFilePath();
        } else if (arg == QLatin1String("--shots") && !args.isEmpty()) {
            options.shots = QFileInfo(args.takeFirst()).absoluteFilePath();
        } else {
            options.trees << QFileInfo(arg).absoluteFilePath();
        }
    }
    if (options.trees.isEmpty()) {
        std::fprintf(stderr,
                     "usage: window_scan_bench [--real-session [--program FILE]] [--rounds N] "
                     "[--cold] [--shots FOLDER] TREE...\n");
        return 2;
    }
    for (const QString& tree : options.trees) {
        if (!QFileInfo(tree).isDir()) {
            std::fprintf(stderr, "%s is not a folder\n", qPrintable(tree));
            return 1;
        }
    }
    QList<TreeResult> results;
    if (options.realSession) {
        const QTemporaryDir work;
        RealSession session(options.program, work.path());
        if (!session.isRunning())
            return 1;
        for (const QString& tree : options.trees) {
            if (!runRealTree(session, tree, options, results))
                return 1;
        }
        // The box's figures come from one scan in a window of this process's own.
        results.last().window =
            BenchSupport::runChild({QStringLiteral("--window"), results.last().tree});
    } else {
        for (const QString& tree : options.trees) {
            if (!runTree(tree, options.rounds, options.cold, options.shots, results))
                return 1;
        }
    }
    printTargets(results, printGrowth(results));
    return 0;
}
