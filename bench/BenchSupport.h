#pragma once

#include <QByteArray>
#include <QString>

// What the benchmarks share: a big test tree, `find` on it, and the peak memory.
namespace BenchSupport {
// Builds a tree of about `entries` folders and files: every folder holds 16 files and 4
// sub-folders, breadth first, until the count is reached. False (errno set) when it cannot.
bool buildTree(const QByteArray& root, long entries);
// Seconds that `find <tree> | wc -l` takes, the two programs piped without a shell; `lines`
// gets what wc counted.
double timeFind(const QString& tree, long& lines);
long peakRssKiB();
}  // namespace BenchSupport
