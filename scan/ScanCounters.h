#pragma once

#include <QtGlobal>

// The counters of a folder-scan window's scan state, under the names the window has always
// used. The walk increments them one by one; an increment past the largest signed 64-bit
// value raises the overflow failure (6) (the tree runs out of node numbers long before).
struct ScanCounters {
    qint64 subFolderTotal = 0;     // immediate sub-folders of the scanned folder
    qint64 subFoldersStarted = 0;  // immediate sub-folders whose walk has begun
    qint64 folderCount = 0;        // folders below the scanned folder, at every depth
    qint64 fileCount = 0;          // files in the scanned folder and below it

    void clear() { *this = ScanCounters(); }
};
