// The host's mounts as this platform lists them: /proc/self/mountinfo, with Qt's volume list
// where that cannot be read, and the kernel's removable flag of each block device.
#include "DriveTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <QFile>
#include <QStorageInfo>
#include <cerrno>

namespace {

// Read with the host's calls: "x/../y" must go up from where a link x leads, as the kernel does,
// not be shortened by hand.
QByteArray readSmallFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[64];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return got > 0 ? QByteArray(buffer, got).trimmed() : QByteArray();
}

// The kernel's removable flag of the disk that holds a block device (a partition's disk).
bool isRemovableDevice(unsigned major, unsigned minor) {
    const QByteArray base =
        "/sys/dev/block/" + QByteArray::number(major) + ':' + QByteArray::number(minor);
    if (::access((base + "/partition").constData(), F_OK) == 0)
        return readSmallFile(base + "/../removable") == "1";
    return readSmallFile(base + "/removable") == "1";
}

bool isRemovableMount(const QByteArray& device, const QByteArray& deviceId) {
    if (!device.startsWith("/dev/"))
        return false;
    struct stat st {};
    if (::stat(device.constData(), &st) == 0 && S_ISBLK(st.st_mode))
        return isRemovableDevice(major(st.st_rdev), minor(st.st_rdev));
    // The device node may be missing (a container's /dev): the mount's own numbers serve.
    const qsizetype colon = deviceId.indexOf(':');
    if (colon <= 0)
        return false;
    bool okMajor = false;
    bool okMinor = false;
    const unsigned maj = deviceId.left(colon).toUInt(&okMajor);
    const unsigned min = deviceId.mid(colon + 1).toUInt(&okMinor);
    return okMajor && okMinor && maj != 0 && isRemovableDevice(maj, min);
}

// Whether the mount point is a folder; a network mount is taken to be one, since asking a
// server that does not answer would hang the program. Automounts are not triggered.
bool isFolderMount(const QByteArray& mountPoint, const QString& fsType) {
    if (DriveTable::isNetworkFileSystem(fsType))
        return true;
    struct stat st {};
    if (::fstatat(AT_FDCWD, mountPoint.constData(), &st, AT_NO_AUTOMOUNT) != 0)
        return true;
    return S_ISDIR(st.st_mode);
}

// The whole of a file of the kernel's, read with the host's calls only: the mount watch's thread
// reads the mount table with it, also while the program ends, when Qt's own file machinery may
// be gone.
QByteArray readKernelFile(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray text;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, got);
    }
    ::close(fd);
    return text;
}

QVector<DriveTable::Mount> mountsFromStorageInfo() {
    QVector<DriveTable::Mount> mounts;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        DriveTable::Mount mount;
        mount.mountPoint = QFile::encodeName(volume.rootPath());
        mount.fsType = QString::fromUtf8(volume.fileSystemType());
        mount.device = volume.device();
        mount.deviceId = volume.device();
        mounts << mount;
    }
    return mounts;
}

}  // namespace

QVector<DriveTable::Mount> DriveTable::hostMounts() {
    QVector<Mount> mounts;
    mounts = parseMountInfo(readKernelFile("/proc/self/mountinfo"));
    if (mounts.isEmpty())
        mounts = mountsFromStorageInfo();
    for (Mount& mount : mounts) {
        // Only what could become a drive is asked about further.
        if (mount.mountPoint == "/" || !isDriveMount(mount))
            continue;
        mount.isFolder = isFolderMount(mount.mountPoint, mount.fsType);
        mount.removable = isRemovableMount(mount.device, mount.deviceId);
    }
    return mounts;
}
