#pragma once

// What the save tests share: the file names of a temporary folder in both spellings, a look at
// everything in a folder, and the host's special files and small drives to save onto.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/types.h>

namespace SaveTargets {
constexpr uid_t otherUser = 65534;  // "nobody"
constexpr gid_t otherGroup = 65534;

[[nodiscard]] QByteArray host(const QString& path);
[[nodiscard]] QString windowsPathOf(const QString& hostPath);
// The box text of a failed save.
[[nodiscard]] QString expectedFailure(const QString& windowsPath, const QString& cause);
[[nodiscard]] QByteArray contentOf(const QString& path);
void writeFile(const QString& path, const QByteArray& content);
// The entry itself (not followed); st_ino is 0 when there is none.
[[nodiscard]] struct stat lstatOf(const QString& path);
// Every entry below a folder with its kind, owner, mode, inode and (for files) content, so that
// a comparison shows any change, a replaced inode and any file left behind.
[[nodiscard]] QStringList snapshot(const QString& folder);
// A Unix socket bound at the path (the socket file stays).
[[nodiscard]] bool makeSocket(const QString& path);
// Runs the save in a child process that has dropped to another user, so that root can meet the
// host's own refusals; returns the child's message.
[[nodiscard]] QString saveAsOtherUser(const QString& fileName, const QByteArray& bytes);
}  // namespace SaveTargets

// A small RAM disk (root only), removed again with everything on it.
class SmallDisk {
public:
    explicit SmallDisk(const QString& options);  // the tmpfs mount options, "size=64k"
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    [[nodiscard]] bool mounted() const { return m_mounted; }
    [[nodiscard]] QString filePath(const QString& name) const {
        return m_mountPoint.filePath(name);
    }
    [[nodiscard]] QString path() const { return m_mountPoint.path(); }

private:
    QTemporaryDir m_mountPoint;
    bool m_mounted = false;
};
