#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What the benchmarks share: `find` on a tree, the page cache, child processes that report
// figures, the peak memory and medians.
namespace BenchSupport {

// Seconds that `find <tree> > /dev/null` takes.
double timeFind(const QString& tree);
// The shortest of `runs` runs of it: find's own time spreads widely on a busy machine.
double bestFind(const QString& tree, int runs);

// Writes 3 to /proc/sys/vm/drop_caches (after a sync), so that the next run reads the disk;
// false when this process may not (it is not root, or the sandbox forbids it).
bool dropCaches();

// The peak resident memory of a process so far (VmHWM), in bytes; 0 when it cannot be read.
qint64 peakMemoryBytes(qint64 pid = 0);  // 0: this process
// The user and system time a process has used so far (all its threads), in clock ticks, from
// /proc/PID/stat; -1 when the process is gone.
qint64 cpuTicks(qint64 pid);
[[nodiscard]] double secondsOfTicks(qint64 ticks);

// Runs this program again with `arguments` and returns the "key=value" lines it printed; an
// empty map (after printing why) when it failed.
QMap<QString, QString> runChild(const QStringList& arguments);
// Prints one "key=value" line for the parent.
void tell(const char* key, double value);
void tell(const char* key, const QString& value);

// A program run to its end: its wall-clock time, its own peak resident memory and its status.
struct ProgramRun {
    double seconds = 0;
    qint64 peakBytes = 0;
    int status = -1;  // its exit status; -1 when it did not exit normally
};
// Runs `program` with `arguments`, its standard output going to `output` (a file, or
// /dev/null), and waits for it.
ProgramRun runProgram(const QString& program, const QStringList& arguments,
                      const QString& output = QStringLiteral("/dev/null"));

[[nodiscard]] double median(QList<double> values);
[[nodiscard]] QString megabytes(double bytes);

}  // namespace BenchSupport
