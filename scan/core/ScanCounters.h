#pragma once

#include <QtGlobal>

// The counters of a folder-scan window's scan state, under the names the window has always
// used. They are held in 64 bits like every other size of a scan, but count as they always
// have: an increment past the largest signed 32-bit value raises the overflow failure (6).
struct ScanCounters {
    static constexpr qint64 largest = 2147483647;  // the largest signed 32-bit value

    qint64 subFolderTotal = 0;     // immediate sub-folders of the scanned folder
    qint64 subFoldersStarted = 0;  // immediate sub-folders whose walk has begun
    qint64 folderCount = 0;        // folders below the scanned folder, at every depth
    qint64 fileCount = 0;          // files in the scanned folder and below it

    void clear() { *this = ScanCounters(); }
};
