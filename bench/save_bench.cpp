// Times saving a big report: plain text and rich text through the same writer the window uses,
// to a folder of the host, checks that every byte arrived and shows the peak memory. Usage:
// save_bench [folder] [MB]
//   folder defaults to the system's temporary folder; MB (the report's size) to 2,300, so that
//   one report is larger than what a single write call moves.

#include "BenchSupport.h"
#include "platform/WinPath.h"
#include "scan/core/RtfWriter.h"
#include "scan/core/SafeFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

// Report lines of the usual length, up to the size asked for.
QByteArray reportOf(qint64 bytes) {
    const QByteArray line =
        "C:\\home\\user\\projects\\foldertrek\\build\\tests\\scan\\file-0000.txt\n";
    QByteArray report;
    report.reserve(bytes);
    while (report.size() + line.size() <= bytes)
        report += line;
    report += QByteArray(bytes - report.size(), 'x');
    return report;
}

bool timeSave(const char* label, const QString& hostPath, qint64 size,
              const std::function<QString(const QString&)>& save) {
    QElapsedTimer timer;
    timer.start();
    const QString failure = save(WinPath::fromHost(QFile::encodeName(hostPath)));
    const double seconds = timer.nsecsElapsed() / 1e9;
    const qint64 written = QFileInfo(hostPath).size();
    const bool whole = failure.isEmpty() && (size < 0 || written == size);
    std::printf("%-30s %8.3f s  %8.1f MB/s  (%.1f MB, %s); peak memory so far %.1f MB\n", label,
                seconds, written / 1e6 / seconds, written / 1e6,
                whole ? "every byte written" : qPrintable(failure),
                BenchSupport::peakMemoryBytes() / 1e6);
    return whole;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString parent = args.size() > 1 ? args.at(1) : QDir::tempPath();
    const qint64 megabytes = args.size() > 2 ? args.at(2).toLongLong() : 2300;
    QTemporaryDir folder(parent + QStringLiteral("/save_bench-XXXXXX"));
    if (!folder.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(parent));
        return 1;
    }

    const QByteArray report = reportOf(megabytes * 1000 * 1000);
    std::printf("report of %.1f MB made; peak memory %.1f MB\n", report.size() / 1e6,
                BenchSupport::peakMemoryBytes() / 1e6);
    const auto plain = [&report](const QString& fileName) {
        return SafeFileWriter::write(fileName, report);
    };
    bool ok = timeSave("plain text, new file", folder.filePath("r.txt"), report.size(), plain);
    ok = timeSave("plain text, replacing", folder.filePath("r.txt"), report.size(), plain) && ok;
    QFile::remove(folder.filePath("r.txt"));
    // As the window saves rich text: made a piece at a time while it is written.
    const auto rich = [&report](const QString& fileName) {
        RtfWriter document(report, {QStringLiteral("DejaVu Sans"), 9});
        return SafeFileWriter::write(fileName, [&document] { return document.next(); });
    };
    ok = timeSave("rich text, made while written", folder.filePath("r.rtf"), -1, rich) && ok;
    return ok ? 0 : 1;
}
