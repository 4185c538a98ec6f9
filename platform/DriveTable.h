#pragma once

#include <QByteArray>
#include <QChar>
#include <QMap>
#include <QString>
#include <QVector>
#include <optional>

// The program's drives: letters mapped onto host folders. C: is the host root; further letters
// go, in mount-point order, to the mounted file systems a user would call a drive (block devices,
// optical, removable and network mounts). Kernel pseudo file systems get no letter. The settings
// store's "Drives" section can override any letter (a host folder, or an empty value to remove it).
//
// Which mounts get a letter (D: onwards, in byte order of their mount points, up to Z:):
// - mounts of a block device ("/dev/..."), optical file systems (iso9660, udf), network file
//   systems (nfs, cifs, smb3, sshfs, ...), a few disk file systems that name no device (zfs,
//   virtiofs, 9p) and RAM disks (tmpfs, ramfs);
// - but never a mount in the system's own places (/proc, /sys, /dev, /run, /var/run, /var/lock
//   and below), nor the system's scratch tmpfs at /tmp and /var/tmp (they stay plain folders of
//   C:, as a temporary folder is on Windows), nor a kernel pseudo file system, an overlay or a
//   squashfs image wherever mounted;
// - nor a file mounted over a file (a container's /etc/hosts), nor a further mount of a file
//   system that already has a letter or is the root's (a bind mount shows nothing new).
// Overrides are applied last: a letter with a host folder replaces or adds that drive, an empty
// value removes it. C: can be moved but not removed, since "C:\" is the program's default folder.
// Values that are not absolute host paths, and keys that are not a letter, are ignored.
class DriveTable {
public:
    struct Drive {
        QChar letter;  // upper case, 'A'..'Z'
        QByteArray
            hostRoot;    // host folder the drive's root maps to, without trailing slash ("" for /)
        QString fsType;  // as the mount table names it ("ext4", "tmpfs", "nfs", ...)
        QByteArray device;  // the mount's device ("/dev/sda1", "server:/x", "tmpfs")
        bool removable = false;

        [[nodiscard]] QString rootText() const { return QString(letter) + QStringLiteral(":\\"); }
        [[nodiscard]] QByteArray hostRootPath() const;  // "/" for the host root, else hostRoot
    };

    // One mounted file system as the host's mount table lists it.
    struct Mount {
        QByteArray mountPoint;  // absolute host folder, "/" for the root
        QString fsType;
        QByteArray device;
        QByteArray deviceId;   // "major:minor"; mounts that share it show one file system
        bool isFolder = true;  // false for a file mounted over a file
        bool removable = false;
    };

    // The table in use; built on first use from the host's mounts and the settings store.
    // Safe to read from any thread; reload() only while nothing else uses the table.
    [[nodiscard]] static const DriveTable& current();
    // Rebuilds the table (after the settings or the mounts changed; tests use it). Drive
    // pointers taken from the old table are invalid afterwards.
    static void reload();

    [[nodiscard]] const QVector<Drive>& drives() const { return m_drives; }
    // The drive of a letter in either case; nullptr when the letter names no drive.
    [[nodiscard]] const Drive* find(QChar letter) const;
    // The drive whose root holds the host path (longest matching root; the earlier letter on a
    // tie). The path must be absolute and without "." or ".." parts; nullptr when no drive does.
    [[nodiscard]] const Drive* driveOfHostPath(const QByteArray& hostPath) const;

    // A lexically clean absolute host path ("" for the root: no "." or "..", no doubled or
    // trailing slash), or nothing for a relative one.
    [[nodiscard]] static std::optional<QByteArray> cleanHostFolder(const QByteArray& path);

    // For tests and the builder: a table from explicit drives (kept in letter order).
    explicit DriveTable(QVector<Drive> drives);

    // The host's mounts: /proc/self/mountinfo, or Qt's volume list where that cannot be read.
    [[nodiscard]] static QVector<Mount> hostMounts();
    // The mounts a mount table in /proc/self/mountinfo form lists, in its order. A mount point
    // listed twice keeps only its last (visible) mount. isFolder and removable are not filled.
    [[nodiscard]] static QVector<Mount> parseMountInfo(const QByteArray& text);
    // Whether a file system type reaches over a network (never asked about while the table is
    // built: a server that does not answer would hang the program).
    [[nodiscard]] static bool isNetworkFileSystem(const QString& fsType);
    // Whether a mount is of a kind that gets a letter (the rule above, before duplicates).
    [[nodiscard]] static bool isDriveMount(const Mount& mount);
    // The "Drives" section of the settings store: letter -> host folder (empty: no drive).
    // Keys that are not a single letter are ignored.
    [[nodiscard]] static QMap<QChar, QString> storedOverrides();
    // The table the rule above gives for these mounts and overrides.
    [[nodiscard]] static DriveTable build(QVector<Mount> mounts,
                                          const QMap<QChar, QString>& overrides);

private:
    QVector<Drive> m_drives;
};
