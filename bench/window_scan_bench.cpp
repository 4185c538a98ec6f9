// Times a whole scan in a real folder-scan window (offscreen): walk, tree, report and the
// assignment to the results box, against `find` on the same tree, and prints the peak memory.
// Usage: window_scan_bench [tree-folder] [entries]
//   A folder that exists is scanned as it is; one that does not exist is built there (and kept);
//   without a folder a temporary tree is built and removed afterwards. entries: 1,000,000.
#include "BenchSupport.h"
#include "app/ScanWindows.h"
#include "app/frmMDI.h"
#include "help/WebEngineSetup.h"
#include "platform/WinPath.h"
#include "scan/ResultsBox.h"
#include "scan/frmMain.h"

#include <unistd.h>
#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    WebEngineSetup::prepareBeforeApplication();
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    const long entries = args.size() > 2 ? args.at(2).toLong() : 1000000;

    QTemporaryDir temporary(QDir::tempPath() + QStringLiteral("/window-bench-XXXXXX"));
    const QString treePath = args.size() > 1 ? QFileInfo(args.at(1)).absoluteFilePath()
                                             : temporary.filePath(QStringLiteral("tree"));
    if (!QFileInfo(treePath).isDir()) {
        std::printf("building a tree of %ld entries in %s ...\n", entries, qPrintable(treePath));
        if (!BenchSupport::buildTree(QFile::encodeName(treePath), entries)) {
            std::fprintf(stderr, "could not build the tree\n");
            return 1;
        }
    }
    long findLines = 0;
    BenchSupport::timeFind(treePath, findLines);  // warms the caches for both
    const double findSeconds = BenchSupport::timeFind(treePath, findLines);

    frmMDI::load()->show();
    frmMain* window = frmMDI::instance()->scanWindows().primaryIfOpen();
    const long rssBefore = BenchSupport::peakRssKiB();
    window->Text1->setText(WinPath::fromHost(QFile::encodeName(treePath)));
    QElapsedTimer clock;
    clock.start();
    window->Command1_Click();
    const double scanSeconds = clock.nsecsElapsed() / 1e9;

    // Typing at the end of the report: each key runs the box's change rule (Save Results and
    // the line counter) on the whole text.
    ResultsBox* box = window->RichTextBox1;
    box->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    box->setFocus();
    constexpr int keys = 50;
    clock.restart();
    for (int i = 0; i < keys; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
        QCoreApplication::processEvents();
    }
    const double msPerKey = clock.nsecsElapsed() / 1e6 / keys;

    // Paging down the whole tree, expanded: every page fits the tree's column to the rows then
    // in view.
    QTreeView* tree = window->TreeView1;
    clock.restart();
    tree->expandAll();
    QCoreApplication::processEvents();
    const double expandSeconds = clock.nsecsElapsed() / 1e9;
    constexpr int pages = 200;
    clock.restart();
    for (int i = 0; i < pages; ++i) {
        tree->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCoreApplication::processEvents();
    }
    const double msPerPage = clock.nsecsElapsed() / 1e6 / pages;

    std::printf("tree: %s (find lists %ld entries)\n", qPrintable(treePath), findLines);
    std::printf("report lines: %d\n", window->RichTextBox1->lastLineNumber());
    std::printf("find | wc -l:         %.3f s\n", findSeconds);
    std::printf("scan in the window:   %.3f s  (%.2fx find; walk, report and results box)\n",
                scanSeconds, scanSeconds / findSeconds);
    std::printf("typing at the end:    %.2f ms a key\n", msPerKey);
    std::printf("expanding the tree:   %.3f s (every folder)\n", expandSeconds);
    std::printf("paging the tree:      %.2f ms a page (column %d px wide)\n", msPerPage,
                tree->columnWidth(0));
    std::printf("peak memory:          %.0f MB (%.0f MB before the scan)\n",
                BenchSupport::peakRssKiB() / 1024.0, rssBefore / 1024.0);
    std::fflush(stdout);
    // _exit runs no destructors: the tree built in the temporary folder would stay behind.
    temporary.remove();
    ::_exit(0);  // the windows need no orderly teardown here
}
