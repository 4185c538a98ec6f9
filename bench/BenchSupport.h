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

// Writes 3 to /proc/sys/vm/drop_caches (after a sync), so that the next run reads the disk;
// false when this process may not (it is not root, or the sandbox forbids it).
bool dropCaches();

// The peak resident memory of this process so far (VmHWM), in bytes.
qint64 peakMemoryBytes();

// Runs this program again with `arguments` and returns the "key=value" lines it printed; an
// empty map (after printing why) when it failed.
QMap<QString, QString> runChild(const QStringList& arguments);
// Prints one "key=value" line for the parent.
void tell(const char* key, double value);
void tell(const char* key, const QString& value);

[[nodiscard]] double median(QList<double> values);
[[nodiscard]] QString megabytes(double bytes);

}  // namespace BenchSupport
