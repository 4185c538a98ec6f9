#include "SaveTargets.h"

#include "platform/WinPath.h"
#include "scan/core/SafeFileWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstring>

namespace SaveTargets {

QByteArray host(const QString& path) {
    return QFile::encodeName(path);
}

QString windowsPathOf(const QString& hostPath) {
    return WinPath::fromHost(host(hostPath));
}

QString expectedFailure(const QString& windowsPath, const QString& cause) {
    return QStringLiteral("The file \"%1\" could not be written.\n%2").arg(windowsPath, cause);
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

struct stat lstatOf(const QString& path) {
    struct stat about {};
    if (::lstat(host(path).constData(), &about) != 0)
        about.st_ino = 0;
    return about;
}

// Every entry below a folder with its kind, owner, mode, inode and (for files) content, so that
// a comparison shows any change, a replaced inode and any file left behind.
QStringList snapshot(const QString& folder) {
    QStringList lines;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const struct stat about = lstatOf(path);
        QString line = QStringLiteral("%1 %2 %3:%4 %5")
                           .arg(QDir(folder).relativeFilePath(path))
                           .arg(about.st_mode, 0, 8)
                           .arg(about.st_uid)
                           .arg(about.st_gid)
                           .arg(about.st_ino);
        if (S_ISREG(about.st_mode))
            line += u' ' + QString::fromUtf8(contentOf(path).toHex());
        if (S_ISLNK(about.st_mode))
            line += u' ' + QFile::symLinkTarget(path);
        lines << line;
    }
    lines.sort();
    return lines;
}

bool makeSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = host(path);
    if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// Runs the save in a child process that has dropped to another user, so that root can meet
// the host's own refusals; returns the child's message.
QString saveAsOtherUser(const QString& fileName, const QByteArray& bytes) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return QStringLiteral("<no pipe>");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (::setgid(otherGroup) != 0 || ::setuid(otherUser) != 0)
            ::_exit(2);
        const QByteArray message = SafeFileWriter::write(fileName, bytes).toUtf8();
        const bool sent =
            ::write(pipeEnds[1], message.constData(), size_t(message.size())) == message.size();
        ::_exit(sent ? 0 : 3);
    }
    ::close(pipeEnds[1]);
    QByteArray message;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        message.append(buffer, got);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? QString::fromUtf8(message)
                                                         : QStringLiteral("<child failed>");
}

}  // namespace SaveTargets

SmallDisk::SmallDisk(const QString& options) {
    if (m_mountPoint.isValid()) {
        m_mounted = ::mount("tmpfs", SaveTargets::host(m_mountPoint.path()).constData(), "tmpfs", 0,
                            options.toLatin1().constData()) == 0;
    }
}

SmallDisk::~SmallDisk() {
    if (m_mounted)
        ::umount2(SaveTargets::host(m_mountPoint.path()).constData(), MNT_DETACH);
}
