#pragma once

#include <QtGlobal>

// The counters of a folder-scan window's scan state, under the names the window has always
// used. The walk increments them one by one; an increment past the largest signed 32-bit
// value raises the overflow failure (6).
struct ScanCounters {
    qint32 subFolderTotal = 0;     // immediate sub-folders of the scanned folder
    qint32 subFoldersStarted = 0;  // immediate sub-folders whose walk has begun
    qint32 folderCount = 0;        // folders below the scanned folder, at every depth
    qint32 fileCount = 0;          // files in the scanned folder and below it

    void clear() { *this = ScanCounters(); }
};
