// Times a whole scan in a real folder-scan window (offscreen): walk, tree, report and the
// assignment to the results box, against `find` on the same tree, and prints the peak memory.
//
//   window_scan_bench [tree-folder]
// Without a folder, a tree of one million entries is made under /tmp (and kept for reruns).
#include "app/frmMDI.h"
#include "help/WebEngineSetup.h"
#include "scan/ResultsBox.h"
#include "scan/frmMain.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTextStream>
#include <QTreeView>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 1000 folders of 1000 files, in 10 groups: 1,001,010 entries below the root.
QString makeTree() {
    const QByteArray root = "/tmp/foldertrek-bench-1m";
    const QByteArray done = root + "/.complete";
    if (::access(done.constData(), F_OK) == 0) return QString::fromLocal8Bit(root);
    ::mkdir(root.constData(), 0755);
    for (int group = 0; group < 10; ++group) {
        const QByteArray groupPath = root + "/group" + QByteArray::number(group);
        ::mkdir(groupPath.constData(), 0755);
        for (int folder = 0; folder < 100; ++folder) {
            const QByteArray folderPath = groupPath + "/folder" + QByteArray::number(folder);
            ::mkdir(folderPath.constData(), 0755);
            for (int file = 0; file < 1000; ++file) {
                const QByteArray filePath = folderPath + "/file" + QByteArray::number(file) + ".txt";
                const int fd = ::open(filePath.constData(), O_CREAT | O_WRONLY, 0644);
                if (fd >= 0) ::close(fd);
            }
        }
    }
    const int fd = ::open(done.constData(), O_CREAT | O_WRONLY, 0644);
    if (fd >= 0) ::close(fd);
    return QString::fromLocal8Bit(root);
}

double peakMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QString hostTree = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    WebEngineSetup::prepareBeforeApplication();
    QApplication application(argc, argv);
    QTextStream out(stdout);
    if (hostTree.isEmpty()) hostTree = makeTree();
    hostTree = QDir(hostTree).absolutePath();

    QElapsedTimer clock;
    clock.start();
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    find.start(QStringLiteral("find"), {hostTree});
    find.waitForFinished(-1);
    const double findSeconds = clock.nsecsElapsed() / 1e9;

    frmMDI::load()->show();
    frmMain* window = frmMain::primaryIfOpen();
    const double startMegabytes = peakMegabytes();
    window->Text1->setText(QStringLiteral("C:") + QString(hostTree).replace('/', '\\'));
    clock.restart();
    window->Command1_Click();
    const double scanSeconds = clock.nsecsElapsed() / 1e9;
    const QModelIndex root = window->TreeView1->model()->index(0, 0);

    out << "tree: " << hostTree << "\n";
    out << "report lines: " << window->RichTextBox1->lastLineNumber() << "\n";
    out << "first-level rows in the tree: " << window->TreeView1->model()->rowCount(root) << "\n";
    out << QString::asprintf("find:                 %.3f s\n", findSeconds);
    out << QString::asprintf("scan in the window:   %.3f s  (%.2fx find)\n", scanSeconds,
                             scanSeconds / findSeconds);
    out << QString::asprintf("peak memory:          %.0f MB (%.0f MB before the scan)\n",
                             peakMegabytes(), startMegabytes);
    out.flush();
    std::fflush(stdout);
    ::_exit(0);  // the windows need no orderly teardown here
}
