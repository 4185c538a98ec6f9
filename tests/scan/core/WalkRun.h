#pragma once

#include "platform/FileSystemObject.h"
#include "scan/core/FolderTree.h"
#include "scan/core/ScanCounters.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// One walk as a folder-scan window runs it (root node first, then ScanFolder), with everything
// a test looks at afterwards.
struct WalkRun {
    FolderTree tree;
    ScanCounters counters;
    QList<QPair<int, int>> progress;  // (started, total) per call
    QList<quint32> nodesAtProgress;   // tree.count() when each progress call came
    int failure = 0;                  // the failure number, 0 when the walk ended well
    int unreadableCount = 0;
    QStringList unreadablePaths;

    // Each node after the root as its key relative to the root's, "\" between names, with "/"
    // after a folder that was read, " (unreadable)" or " (not entered)" after the others.
    [[nodiscard]] QStringList nodes() const;
    // The nodes, the counts and the failure in one text, to compare two walks.
    [[nodiscard]] QString summary() const;
};

// The descriptors the test process holds open now.
[[nodiscard]] int openDescriptors();

// Walks path with the given read-ahead threads; preset may set counters first.
std::unique_ptr<WalkRun> runWalk(const QString& path, int threads,
                                 const std::function<void(ScanCounters&)>& preset = {});

// Rows for both ways of reading: the same walk must come out the same with and without workers.
#define WALK_ROW(name)                                                                      \
    for (const int walkThreads : {0, 4})                                                    \
    QTest::newRow(                                                                          \
        qPrintable(QStringLiteral(name) + (walkThreads ? QStringLiteral(" / read-ahead")    \
                                                       : QStringLiteral(" / one thread")))) \
        << walkThreads
