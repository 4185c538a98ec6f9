#include "DriveTable.h"

#include "platform/SettingsStore.h"

#include <QFile>
#include <QList>
#include <QSet>
#include <algorithm>
#include <mutex>
#include <utility>

namespace {

const QSet<QString>& pseudoFileSystems() {
    static const QSet<QString> types = {
        QStringLiteral("proc"),        QStringLiteral("sysfs"),
        QStringLiteral("cgroup"),      QStringLiteral("cgroup2"),
        QStringLiteral("devpts"),      QStringLiteral("devtmpfs"),
        QStringLiteral("debugfs"),     QStringLiteral("tracefs"),
        QStringLiteral("securityfs"),  QStringLiteral("bpf"),
        QStringLiteral("mqueue"),      QStringLiteral("pstore"),
        QStringLiteral("configfs"),    QStringLiteral("fusectl"),
        QStringLiteral("hugetlbfs"),   QStringLiteral("autofs"),
        QStringLiteral("binfmt_misc"), QStringLiteral("efivarfs"),
        QStringLiteral("rpc_pipefs"),  QStringLiteral("nsfs"),
        QStringLiteral("selinuxfs"),   QStringLiteral("nfsd"),
        QStringLiteral("rootfs"),      QStringLiteral("overlay"),
        QStringLiteral("squashfs"),    QStringLiteral("fuse.lxcfs"),
        QStringLiteral("fuse.portal"), QStringLiteral("fuse.gvfsd-fuse")};
    return types;
}

const QSet<QString>& networkTypes() {
    static const QSet<QString> types = {
        QStringLiteral("nfs"),         QStringLiteral("nfs4"),
        QStringLiteral("cifs"),        QStringLiteral("smb3"),
        QStringLiteral("smbfs"),       QStringLiteral("sshfs"),
        QStringLiteral("fuse.sshfs"),  QStringLiteral("ncpfs"),
        QStringLiteral("afs"),         QStringLiteral("ceph"),
        QStringLiteral("glusterfs"),   QStringLiteral("fuse.glusterfs"),
        QStringLiteral("davfs"),       QStringLiteral("fuse.davfs2"),
        QStringLiteral("fuse.rclone"), QStringLiteral("fuse.s3fs")};
    return types;
}

bool isUnder(const QByteArray& path, const QByteArray& folder) {
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == '/');
}

bool inSystemPlace(const QByteArray& mountPoint) {
    static const char* const places[] = {"/proc", "/sys", "/dev", "/run", "/var/run", "/var/lock"};
    return std::any_of(std::begin(places), std::end(places),
                       [&](const char* place) { return isUnder(mountPoint, QByteArray(place)); });
}

// Undoes the octal escapes of the mount table ("\040" for a blank).
QByteArray unescapeMountField(const QByteArray& field) {
    if (!field.contains('\\'))
        return field;
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        if (c == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int value = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && value < 256) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

}  // namespace

std::optional<QByteArray> DriveTable::cleanHostFolder(const QByteArray& path) {
    if (!path.startsWith('/'))
        return std::nullopt;
    QList<QByteArray> parts;
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << part;
    }
    QByteArray out;
    for (const QByteArray& part : parts)
        out += '/' + part;
    return out;
}

namespace {

// The mount that holds a host folder: the one with the longest mount point above it.
const DriveTable::Mount* mountHolding(const QVector<DriveTable::Mount>& mounts,
                                      const QByteArray& folder) {
    const DriveTable::Mount* best = nullptr;
    qsizetype bestLength = -1;
    for (const DriveTable::Mount& mount : mounts) {
        const QByteArray point = mount.mountPoint == "/" ? QByteArray() : mount.mountPoint;
        if (!point.isEmpty() && !isUnder(folder, point))
            continue;
        if (point.size() > bestLength) {
            best = &mount;
            bestLength = point.size();
        }
    }
    return best;
}

DriveTable::Drive driveFor(QChar letter, const QByteArray& root, const DriveTable::Mount* mount) {
    DriveTable::Drive drive;
    drive.letter = letter;
    drive.hostRoot = root;
    if (mount != nullptr) {
        drive.fsType = mount->fsType;
        drive.device = mount->device;
        drive.removable = mount->removable;
    }
    return drive;
}

struct Holder {
    std::mutex mutex;
    std::optional<DriveTable> table;
};

Holder& holder() {
    static Holder instance;
    return instance;
}

DriveTable buildFromHost() {
    return DriveTable::build(DriveTable::hostMounts(), DriveTable::storedOverrides());
}

}  // namespace

QMap<QChar, QString> DriveTable::storedOverrides() {
    const QString section = QStringLiteral("Drives");
    QMap<QChar, QString> overrides;
    for (const QString& key : SettingsStore::keys(section)) {
        if (key.size() != 1 || !key.at(0).isLetter() || key.at(0).unicode() > 'z')
            continue;
        overrides.insert(key.at(0).toUpper(), SettingsStore::read(section, key, QString()));
    }
    return overrides;
}

QByteArray DriveTable::Drive::hostRootPath() const {
    return hostRoot.isEmpty() ? QByteArray("/") : hostRoot;
}

DriveTable::DriveTable(QVector<Drive> drives) : m_drives(std::move(drives)) {
    for (Drive& drive : m_drives) {
        drive.letter = drive.letter.toUpper();
        while (drive.hostRoot.endsWith('/'))
            drive.hostRoot.chop(1);
    }
    std::stable_sort(m_drives.begin(), m_drives.end(),
                     [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
}

const DriveTable& DriveTable::current() {
    Holder& h = holder();
    std::lock_guard lock(h.mutex);
    if (!h.table)
        h.table.emplace(buildFromHost());
    return *h.table;
}

void DriveTable::reload() {
    DriveTable fresh = buildFromHost();
    Holder& h = holder();
    std::lock_guard lock(h.mutex);
    // Assigned in place, so that references to the table in use stay valid.
    if (h.table)
        *h.table = std::move(fresh);
    else
        h.table.emplace(std::move(fresh));
}

const DriveTable::Drive* DriveTable::find(QChar letter) const {
    const QChar upper = letter.toUpper();
    for (const Drive& drive : m_drives) {
        if (drive.letter == upper)
            return &drive;
    }
    return nullptr;
}

const DriveTable::Drive* DriveTable::driveOfHostPath(const QByteArray& hostPath) const {
    if (!hostPath.startsWith('/'))
        return nullptr;
    const Drive* best = nullptr;
    for (const Drive& drive : m_drives) {
        if (!drive.hostRoot.isEmpty() && !isUnder(hostPath, drive.hostRoot))
            continue;
        if (best == nullptr || drive.hostRoot.size() > best->hostRoot.size())
            best = &drive;
    }
    return best;
}

QVector<DriveTable::Mount> DriveTable::parseMountInfo(const QByteArray& text) {
    QVector<Mount> listed;
    for (const QByteArray& line : text.split('\n')) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (dash < 6 || dash + 2 >= fields.size())
            continue;
        Mount mount;
        mount.deviceId = fields.at(2);
        mount.mountPoint = unescapeMountField(fields.at(4));
        mount.fsType = QString::fromUtf8(unescapeMountField(fields.at(dash + 1)));
        mount.device = unescapeMountField(fields.at(dash + 2));
        if (mount.mountPoint.startsWith('/'))
            listed << mount;
    }
    // A later mount on the same point hides the earlier one.
    QVector<Mount> mounts;
    QSet<QByteArray> seen;
    for (auto it = listed.crbegin(); it != listed.crend(); ++it) {
        if (seen.contains(it->mountPoint))
            continue;
        seen.insert(it->mountPoint);
        mounts.prepend(*it);
    }
    return mounts;
}

bool DriveTable::isNetworkFileSystem(const QString& fsType) {
    return networkTypes().contains(fsType);
}

bool DriveTable::isDriveMount(const Mount& mount) {
    const QString& type = mount.fsType;
    if (!mount.isFolder || pseudoFileSystems().contains(type) || inSystemPlace(mount.mountPoint))
        return false;
    if (DriveTable::isNetworkFileSystem(type))
        return true;
    if (type == u"iso9660" || type == u"udf")
        return true;
    if (type == u"tmpfs" || type == u"ramfs")
        return mount.mountPoint != "/tmp" && mount.mountPoint != "/var/tmp";
    if (type == u"zfs" || type == u"virtiofs" || type == u"9p")
        return true;
    return mount.device.startsWith("/dev/");
}

DriveTable DriveTable::build(QVector<Mount> mounts, const QMap<QChar, QString>& overrides) {
    std::stable_sort(mounts.begin(), mounts.end(),
                     [](const Mount& a, const Mount& b) { return a.mountPoint < b.mountPoint; });
    QVector<Drive> drives;
    QSet<QByteArray> devicesShown;
    const auto rootMount = std::find_if(mounts.cbegin(), mounts.cend(),
                                        [](const Mount& m) { return m.mountPoint == "/"; });
    const Mount* root = rootMount == mounts.cend() ? nullptr : &*rootMount;
    drives << driveFor(u'C', QByteArray(), root);
    if (root != nullptr && !root->deviceId.isEmpty())
        devicesShown.insert(root->deviceId);

    char16_t next = u'D';
    for (const Mount& mount : mounts) {
        if (next > u'Z')
            break;
        if (mount.mountPoint == "/" || !isDriveMount(mount))
            continue;
        if (!mount.deviceId.isEmpty() && devicesShown.contains(mount.deviceId))
            continue;
        const std::optional<QByteArray> folder = DriveTable::cleanHostFolder(mount.mountPoint);
        if (!folder)
            continue;
        devicesShown.insert(mount.deviceId);
        drives << driveFor(QChar(next++), *folder, &mount);
    }

    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it) {
        const QChar letter = it.key().toUpper();
        if (letter.unicode() < u'A' || letter.unicode() > u'Z')
            continue;
        const auto existing = std::find_if(drives.begin(), drives.end(),
                                           [&](const Drive& d) { return d.letter == letter; });
        if (it.value().isEmpty()) {
            if (letter != u'C' && existing != drives.end())
                drives.erase(existing);
            continue;
        }
        const std::optional<QByteArray> folder =
            DriveTable::cleanHostFolder(QFile::encodeName(it.value()));
        if (!folder)
            continue;
        const Drive drive = driveFor(letter, *folder, mountHolding(mounts, *folder));
        if (existing != drives.end())
            *existing = drive;
        else
            drives << drive;
    }
    return DriveTable(std::move(drives));
}
