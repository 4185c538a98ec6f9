// `foldertrek --report FILE TREE` (the report without a window) against `find TREE > /dev/null`
// on the same tree, in rounds on a warm cache: each round runs find three times and the ratio
// uses its best, then the program, a fresh process, writing the report to a file; its peak
// memory is its own (the kernel's count at its end). Prints each round, then the medians against
// the targets: at most 0.4 times find, and a peak of at most 0.35 times the report and 100 MB.
//
// Usage: report_bench [--rounds N] [--program FILE] [--output FILE] [--rtf] [--host]
//                     TREE [TREE ...]
//   --rounds N   rounds per tree (default 5).
//   --program F  the foldertrek to run (default: the one of this build).
//   --output F   where the report is written (default: a file in the temporary folder); "-"
//                writes it to standard output, which goes to /dev/null.
//   --rtf, --host  rich text, host paths (--format rtf, --paths host).
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr double timeTarget = 0.4;
constexpr double memoryShareOfReport = 0.35;
constexpr double memoryAllowance = 100e6;

struct Round {
    double find = 0;
    BenchSupport::ProgramRun report;
    double reportBytes = 0;

    [[nodiscard]] double share() const { return report.seconds / find; }
    [[nodiscard]] double memoryLimit() const {
        return memoryShareOfReport * reportBytes + memoryAllowance;
    }
};

int benchTree(const QString& program, const QString& tree, int rounds, const QString& output,
              const QStringList& options) {
    std::printf(
        "\n%s\n| round | find s (best of 3) | --report s | x find | peak memory | "
        "report | peak limit |\n|---|---|---|---|---|---|---|\n",
        qPrintable(tree));
    QList<double> find, seconds, share, peak, limitShare;
    const bool toStandardOutput = output == QStringLiteral("-");
    for (int i = 0; i < rounds; ++i) {
        Round round;
        round.find = BenchSupport::bestFind(tree, 3);
        round.report = BenchSupport::runProgram(
            program, QStringList{"--report", output} + options + QStringList{tree});
        if (round.report.status != 0) {
            std::fprintf(stderr, "report_bench: %s ended with status %d\n", qPrintable(program),
                         round.report.status);
            return 1;
        }
        // The report's size: from the file, or from a run to a file once for standard output.
        round.reportBytes = double(QFileInfo(output).size());
        if (toStandardOutput) {
            QTemporaryDir folder;
            const QString file = folder.filePath("size.txt");
            BenchSupport::runProgram(
                program, QStringList{"--report", "-"} + options + QStringList{tree}, file);
            round.reportBytes = double(QFileInfo(file).size());
        }
        std::printf("| %d | %.2f | %.2f | %.2f | %s | %s | %s |\n", i + 1, round.find,
                    round.report.seconds, round.share(),
                    qPrintable(BenchSupport::megabytes(double(round.report.peakBytes))),
                    qPrintable(BenchSupport::megabytes(round.reportBytes)),
                    qPrintable(BenchSupport::megabytes(round.memoryLimit())));
        std::fflush(stdout);
        find << round.find;
        seconds << round.report.seconds;
        share << round.share();
        peak << double(round.report.peakBytes);
        limitShare << double(round.report.peakBytes) / round.memoryLimit();
    }
    if (!toStandardOutput)
        QFile::remove(output);
    using BenchSupport::median;
    const bool fast = median(share) <= timeTarget;
    const bool small = median(limitShare) <= 1.0;
    std::printf(
        "\nmedians of %d rounds: find %.2f s; --report %.2f s = %.2fx find (target "
        "%.2fx: %s); peak %s = %.2f of the limit, %.2f x report + 100 MB (%s)\n",
        rounds, median(find), median(seconds), median(share), timeTarget, fast ? "met" : "missed",
        qPrintable(BenchSupport::megabytes(median(peak))), median(limitShare), memoryShareOfReport,
        small ? "met" : "missed");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    int rounds = 5;
    QString program = QStringLiteral(FOLDERTREK_PROGRAM);
    QTemporaryDir scratch;
    QString output = scratch.filePath(QStringLiteral("report.txt"));
    QStringList options;
    QStringList trees;
    bool wrong = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QStringLiteral("--rounds") && i + 1 < arguments.size())
            rounds = qMax(1, arguments.at(++i).toInt());
        else if (argument == QStringLiteral("--program") && i + 1 < arguments.size())
            program = arguments.at(++i);
        else if (argument == QStringLiteral("--output") && i + 1 < arguments.size())
            output = arguments.at(++i);
        else if (argument == QStringLiteral("--rtf"))
            options << QStringLiteral("--format") << QStringLiteral("rtf");
        else if (argument == QStringLiteral("--host"))
            options << QStringLiteral("--paths") << QStringLiteral("host");
        else if (argument.startsWith(u'-'))
            wrong = true;
        else
            trees << QDir(argument).absolutePath();
    }
    if (wrong || trees.isEmpty()) {
        std::fprintf(stderr,
                     "usage: report_bench [--rounds N] [--program FILE] [--output FILE] "
                     "[--rtf] [--host] TREE [TREE ...]\n");
        return 2;
    }
    std::printf("foldertrek --report against find on a warm cache: %s\n", qPrintable(program));
    for (const QString& tree : trees) {
        if (benchTree(program, tree, rounds, output, options) != 0)
            return 1;
    }
    return 0;
}
