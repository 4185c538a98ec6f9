#include "WalkRun.h"

#include "platform/Failure.h"
#include "scan/core/FolderWalk.h"
#include "support/HostFaults.h"

#include <QDir>

QStringList WalkRun::nodes() const {
    QStringList result;
    if (tree.isEmpty())
        return result;
    const QString rootKey = tree.key(1);
    const qsizetype skip = rootKey.size() + (rootKey.endsWith(u'\\') ? 0 : 1);
    for (FolderTree::Node node = 2; node <= tree.count(); ++node) {
        QString line = tree.key(node).mid(skip);
        switch (tree.state(node)) {
            case FolderTree::State::Read:
                line += u'/';
                break;
            case FolderTree::State::Unreadable:
                line += QStringLiteral(" (unreadable)");
                break;
            case FolderTree::State::NotEntered:
                line += QStringLiteral(" (not entered)");
                break;
            case FolderTree::State::File:
                break;
        }
        result << line;
    }
    return result;
}

QString WalkRun::summary() const {
    return nodes().join(u'|') + QStringLiteral("#folders=%1#files=%2#failure=%3")
                                    .arg(counters.folderCount)
                                    .arg(counters.fileCount)
                                    .arg(failure);
}

int openDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                   .size());
}

std::unique_ptr<WalkRun> runWalk(const QString& path, int threads,
                                 const std::function<void(ScanCounters&)>& preset) {
    auto run = std::make_unique<WalkRun>();
    if (preset)
        preset(run->counters);
    run->tree.addRoot(path);
    const FileSystemObject fileSystem(HostFaults::readers());
    FolderWalk walk(fileSystem, run->tree, run->counters);
    walk.setReadAheadThreads(threads);
    WalkRun* r = run.get();
    walk.setProgress([r](qint64 started, qint64 total) {
        r->progress << qMakePair(int(started), int(total));
        r->nodesAtProgress << r->tree.count();
    });
    try {
        walk.scanFolder(path);
    } catch (const Failure& failure) {
        run->failure = failure.number();
    }
    run->unreadableCount = walk.unreadableCount();
    run->unreadablePaths = walk.unreadablePaths();
    return run;
}
