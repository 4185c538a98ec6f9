#pragma once

#include "platform/FileSystemObject.h"
#include "scan/core/FolderTree.h"
#include "scan/core/FolderTreeModel.h"
#include "scan/core/ScanCounters.h"

#include <QElapsedTimer>
#include <QStringList>
#include <memory>

// One folder-scan window's scan state: the file-system object of the current scan, the counters,
// the folder tree with the model the tree view shows, and what the last walk could not read.
class ScanState {
public:
    ScanState() : model(&tree) {}

    std::unique_ptr<FileSystemObject> fileSystem;
    ScanCounters counters;
    FolderTree tree;
    FolderTreeModel model;

    int unreadableCount = 0;
    QStringList unreadablePaths;

    // When the window last repainted during the scan (invalid: not yet), and whether the caption
    // changed since.
    QElapsedTimer sinceRepaint;
    bool captionPending = false;
};
