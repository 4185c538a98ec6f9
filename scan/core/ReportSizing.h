#pragma once

#include "scan/core/FolderTree.h"

#include <QString>
#include <exception>
#include <thread>
#include <vector>

class ThreadPolicy;

// The exact length of a results report (ResultsReport::size), summed in the background from the
// moment this is made, so that the thread that asked can meanwhile get the report's home ready.
// A report too small to be summed on helpers is summed when its length is asked for.
// The tree must not change until length() has returned or this is gone; reading it meanwhile is
// fine (the sizing reads no more than parents, names and kinds).
class ReportSizing {
public:
    ReportSizing(const FolderTree& tree, QString scanPath, qint64 folders, qint64 files,
                 const ThreadPolicy& threads);
    // Waits for the sizing when nobody asked for its length.
    ~ReportSizing();
    ReportSizing(const ReportSizing&) = delete;
    ReportSizing& operator=(const ReportSizing&) = delete;

    // The length; waits for it, once. A failure of the sizing (out of memory, here or in one of
    // its helpers) is thrown here. When the host gave no thread to size on, the report is sized
    // here, on the caller's thread.
    [[nodiscard]] qint64 length();

private:
    void size();
    void join();

    const FolderTree& m_tree;
    const QString m_scanPath;
    const qint64 m_folders;
    const qint64 m_files;
    const ThreadPolicy& m_threads;
    qint64 m_length = -1;
    std::exception_ptr m_failure;
    std::vector<std::thread> m_sizer;
};
