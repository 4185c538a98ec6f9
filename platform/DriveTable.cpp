#include "DriveTable.h"

#include "platform/DriveChanges.h"
#include "platform/SettingsStore.h"

#include <QFile>
#include <QList>
#include <QSet>
#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// The sets below are never destroyed: the mount watch's thread may be reading the host's mounts
// with them while the program's statics go.
const QSet<QString>& pseudoFileSystems() {
    static const QSet<QString>* const types =
        new QSet<QString>{QStringLiteral("proc"),        QStringLiteral("sysfs"),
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
    return *types;
}

const QSet<QString>& networkTypes() {
    static const QSet<QString>* const types = new QSet<QString>{
        QStringLiteral("nfs"),   QStringLiteral("nfs4"),      QStringLiteral("cifs"),
        QStringLiteral("smb3"),  QStringLiteral("smbfs"),     QStringLiteral("sshfs"),
        QStringLiteral("ncpfs"), QStringLiteral("afs"),       QStringLiteral("ceph"),
        QStringLiteral("coda"),  QStringLiteral("glusterfs"), QStringLiteral("lustre"),
        QStringLiteral("davfs")};
    return *types;
}

// FUSE mounts name their driver after a dot ("fuse.sshfs"); the drivers that reach over a network.
const QSet<QString>& networkFuseDrivers() {
    static const QSet<QString>* const drivers = new QSet<QString>{
        QStringLiteral("sshfs"),     QStringLiteral("davfs2"),   QStringLiteral("rclone"),
        QStringLiteral("s3fs"),      QStringLiteral("gcsfuse"),  QStringLiteral("glusterfs"),
        QStringLiteral("curlftpfs"), QStringLiteral("smbnetfs"), QStringLiteral("goofys")};
    return *drivers;
}

bool isUnder(const QByteArray& path, const QByteArray& folder) {
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == '/');
}

bool inSystemPlace(const QByteArray& mountPoint) {
    static const char* const places[] = {"/proc", "/sys", "/dev", "/run", "/var/run", "/var/lock"};
    // udisks mounts the user's sticks below /run/media/<user> where /media is not used.
    if (mountPoint.startsWith("/run/media/"))
        return false;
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

// The table in use and every table handed out before it. Tables are few (one more each time a
// drive comes or goes) and small, and keeping them lets a reader on any thread go on with the
// table it took while another thread puts a new one in place.
struct Holder {
    std::mutex mutex;
    const DriveTable* table = nullptr;
    std::vector<std::unique_ptr<const DriveTable>> handedOut;
    DriveLetters letters;
    QMap<QChar, QString> overrides;  // as the last build from the settings store read them

    // Puts a table built from these mounts in place when its drives differ; the caller holds
    // the mutex. Returns whether it did.
    bool rebuild(QVector<DriveTable::Mount> mounts) {
        auto fresh = std::make_unique<const DriveTable>(
            DriveTable::build(std::move(mounts), overrides, &letters));
        if (table != nullptr && table->drives() == fresh->drives())
            return false;
        table = fresh.get();
        handedOut.push_back(std::move(fresh));
        return true;
    }
};

// Never destroyed: the mount watch may still be rebuilding the table while the program ends.
Holder& holder() {
    static Holder* const instance = new Holder;
    return *instance;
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

bool DriveTable::Drive::operator==(const Drive& other) const {
    return letter == other.letter && hostRoot == other.hostRoot && fsType == other.fsType &&
           device == other.device && removable == other.removable;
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
    {
        std::lock_guard lock(h.mutex);
        if (h.table != nullptr)
            return *h.table;
    }
    reload();
    std::lock_guard lock(h.mutex);
    return *h.table;
}

bool DriveTable::reload() {
    QMap<QChar, QString> overrides = storedOverrides();
    QVector<Mount> mounts = hostMounts();
    Holder& h = holder();
    std::lock_guard lock(h.mutex);
    h.overrides = std::move(overrides);
    return h.rebuild(std::move(mounts));
}

bool DriveTable::followMounts(QVector<Mount> mounts) {
    Holder& h = holder();
    bool changed = false;
    {
        std::lock_guard lock(h.mutex);
        // The first table is built with the settings store's overrides, by current().
        if (h.table == nullptr)
            return false;
        changed = h.rebuild(std::move(mounts));
    }
    if (changed)
        emit DriveChanges::instance()->drivesChanged();
    return changed;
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
        mount.fsRoot = unescapeMountField(fields.at(3));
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
    if (networkTypes().contains(fsType))
        return true;
    return fsType.startsWith(QStringLiteral("fuse.")) &&
           networkFuseDrivers().contains(fsType.mid(5));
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

DriveTable DriveTable::build(QVector<Mount> mounts, const QMap<QChar, QString>& overrides,
                             DriveLetters* letters) {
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

    // One drive per file system: a mount of all of it is chosen before a mount of a folder of
    // it (a bind mount), else the first by mount point.
    QVector<const Mount*> candidates;
    for (const Mount& mount : mounts) {
        if (mount.mountPoint != "/" && isDriveMount(mount) && cleanHostFolder(mount.mountPoint))
            candidates << &mount;
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Mount* a, const Mount* b) {
        return (a->fsRoot == "/") > (b->fsRoot == "/");
    });
    QVector<const Mount*> chosen;
    for (const Mount* mount : candidates) {
        if (!mount->deviceId.isEmpty() && devicesShown.contains(mount->deviceId))
            continue;
        devicesShown.insert(mount->deviceId);
        chosen << mount;
    }
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const Mount* a, const Mount* b) { return a->mountPoint < b->mountPoint; });
    QList<QByteArray> folders;
    for (const Mount* mount : chosen)
        folders << *cleanHostFolder(mount->mountPoint);
    DriveLetters firstLetters;
    const QVector<QChar> given = (letters != nullptr ? letters : &firstLetters)->assign(folders);
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        if (!given.at(i).isNull())
            drives << driveFor(given.at(i), folders.at(i), chosen.at(i));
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
