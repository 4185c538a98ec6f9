#include "BenchSupport.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QProcess>
#include <cerrno>
#include <deque>

namespace {
constexpr int filesPerFolder = 16;
constexpr int foldersPerFolder = 4;

}  // namespace

namespace BenchSupport {

bool buildTree(const QByteArray& root, long entries) {
    if (::mkdir(root.constData(), 0755) != 0 && errno != EEXIST)
        return false;
    std::deque<QByteArray> folders{root};
    long made = 0;
    while (made < entries && !folders.empty()) {
        const QByteArray folder = folders.front();
        folders.pop_front();
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        for (int i = 0; i < filesPerFolder && made < entries; ++i, ++made) {
            const QByteArray name = "file_" + QByteArray::number(made) + ".dat";
            const int file = ::openat(fd, name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (file < 0)
                return false;
            ::close(file);
        }
        for (int i = 0; i < foldersPerFolder && made < entries; ++i, ++made) {
            const QByteArray name = "Folder " + QByteArray::number(made);
            if (::mkdirat(fd, name.constData(), 0755) != 0)
                return false;
            folders.push_back(folder + '/' + name);
        }
        ::close(fd);
    }
    return true;
}

long peakRssKiB() {
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double timeFind(const QString& tree, long& lines) {
    QElapsedTimer timer;
    timer.start();
    QProcess find;
    QProcess wc;
    find.setStandardOutputProcess(&wc);
    find.start(QStringLiteral("find"), {tree});
    wc.start(QStringLiteral("wc"), {QStringLiteral("-l")});
    find.waitForFinished(-1);
    wc.closeWriteChannel();
    wc.waitForFinished(-1);
    const double seconds = timer.nsecsElapsed() / 1e9;
    lines = wc.readAllStandardOutput().trimmed().toLong();
    return seconds;
}

}  // namespace BenchSupport
