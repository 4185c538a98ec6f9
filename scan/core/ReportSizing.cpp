#include "ReportSizing.h"

#include "scan/core/ResultsReport.h"
#include "scan/core/ThreadPolicy.h"

ReportSizing::ReportSizing(const FolderTree& tree, QString scanPath, qint64 folders, qint64 files,
                           const ThreadPolicy& threads)
    : m_tree(tree),
      m_scanPath(std::move(scanPath)),
      m_folders(folders),
      m_files(files),
      m_threads(threads) {
    // A report that one thread sums anyway is summed where its length is asked for: a thread
    // of its own would only cost its start.
    if (threads.sizingParts(tree.count()) > 1)
        m_sizer = threads.startHelpers("report-sizing", 1, [this](int) { size(); });
}

ReportSizing::~ReportSizing() {
    join();
}

void ReportSizing::size() {
    try {
        m_length = ResultsReport::size(m_tree, m_scanPath, m_folders, m_files, m_threads);
    } catch (...) {
        m_failure = std::current_exception();
    }
}

void ReportSizing::join() {
    for (std::thread& sizer : m_sizer)
        sizer.join();
    m_sizer.clear();
}

qint64 ReportSizing::length() {
    if (m_sizer.empty() && m_length < 0 && !m_failure)
        size();
    join();
    if (m_failure)
        std::rethrow_exception(m_failure);
    return m_length;
}
