#include "HostFileWriter.h"

#include <QList>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

using HostFileWriter::Outcome;
using HostFileWriter::Result;

constexpr int longestLinkChain = 40;  // the kernel's own limit
constexpr qsizetype longestLinkText = 1 << 16;
// The most one write call moves (Linux moves at most 2 GiB - 4 KiB in one). Between two calls
// the writer asks whether it may go on, and that asking tells that the drive answers: a report
// handed over whole is then no long silence on a drive that is only slow, and can be given up
// in the middle.
constexpr qsizetype writePiece = qsizetype(8) << 20;
constexpr mode_t anyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t sharedFolder = S_ISVTX | S_IWOTH;

// A descriptor that is closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other)
            reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool valid() const { return m_fd >= 0; }
    void reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// The folder that holds the target (opened once, so a rename of its path cannot redirect the
// save) and the target's name in it.
struct Target {
    Descriptor folder;
    QByteArray name;
    bool exists = false;
    struct stat about {};  // of the name itself (not followed), when it exists
    // The existing target, held open so that its inode cannot be freed and handed to another file
    // before the rename: the identity check just before it then means what it says.
    Descriptor held;
};

// The file being written: unnamed (O_TMPFILE) until it takes its place, or named in the target's
// folder where the file system has no unnamed files.
struct Temporary {
    Descriptor file;
    QByteArray name;
};

Result failure(int hostError) {
    return {Outcome::HostError, hostError};
}

constexpr Result success{};

Descriptor openRoot() {
    return Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// The names of a path in order; a trailing slash adds "." so that the last name must be a folder.
QList<QByteArray> namesOf(const QByteArray& path) {
    QList<QByteArray> names;
    for (const QByteArray& part : path.split('/')) {
        if (!part.isEmpty())
            names << part;
    }
    if (path.endsWith('/') && !names.isEmpty())
        names << QByteArray(".");
    return names;
}

// A link that another user made lets that user choose which file the save replaces, root's
// own files too. So a link is followed when the user or root made it (root may write anywhere
// anyway), or when it stands in a folder that is the user's alone: the user's own, writable by
// no one else. This holds the kernel's protected-symlinks rule for sticky shared folders and
// goes further: another user's folder, and a folder others may write to, count as theirs too.
bool mayFollow(int folder, const struct stat& link) {
    const uid_t user = ::geteuid();
    if (link.st_uid == user || link.st_uid == 0)
        return true;
    struct stat about {};
    if (::fstat(folder, &about) != 0)
        return false;
    return about.st_uid == user && (about.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::optional<QByteArray> readLink(int folder, const QByteArray& name, off_t sizeHint) {
    QByteArray buffer(std::clamp<qsizetype>(sizeHint + 1, 64, longestLinkText), Qt::Uninitialized);
    for (;;) {
        const ssize_t length =
            ::readlinkat(folder, name.constData(), buffer.data(), size_t(buffer.size()));
        if (length < 0)
            return std::nullopt;
        if (length < buffer.size())
            return buffer.left(length);
        if (buffer.size() >= longestLinkText) {
            errno = ENAMETOOLONG;
            return std::nullopt;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Walks the path one name at a time from the root, following links as the rule allows (the last
// name too). Fills target and returns nothing when the path leads to a name in a folder;
// otherwise the reason why not.
std::optional<Result> resolve(const QByteArray& hostPath, Target& target) {
    if (!hostPath.startsWith('/'))
        return failure(ENOENT);
    Descriptor folder = openRoot();
    if (!folder.valid())
        return failure(errno);
    QList<QByteArray> pending = namesOf(hostPath);
    int linksFollowed = 0;
    while (!pending.isEmpty()) {
        const QByteArray name = pending.takeFirst();
        const bool last = pending.isEmpty();
        if (name == "." || name == "..") {
            if (name == "..") {
                Descriptor up(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!up.valid())
                    return failure(errno);
                folder = std::move(up);
            }
            if (last)
                return Result{Outcome::Folder};
            continue;
        }
        struct stat about {};
        if (::fstatat(folder.get(), name.constData(), &about, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || !last)
                return failure(errno);
            target.folder = std::move(folder);
            target.name = name;
            target.exists = false;
            return std::nullopt;
        }
        if (S_ISLNK(about.st_mode)) {
            if (++linksFollowed > longestLinkChain)
                return failure(ELOOP);
            if (!mayFollow(folder.get(), about))
                return Result{Outcome::UntrustedLink};
            const std::optional<QByteArray> linkText = readLink(folder.get(), name, about.st_size);
            if (!linkText)
                return failure(errno);
            if (linkText->isEmpty())
                return failure(ENOENT);
            if (linkText->startsWith('/')) {
                folder = openRoot();
                if (!folder.valid())
                    return failure(errno);
            }
            pending = namesOf(*linkText) + pending;
            continue;
        }
        if (last) {
            target.folder = std::move(folder);
            target.name = name;
            target.exists = true;
            target.about = about;
            return std::nullopt;
        }
        if (!S_ISDIR(about.st_mode))
            return failure(ENOTDIR);
        // No following here: a name swapped for a link since the look above fails instead.
        Descriptor down(::openat(folder.get(), name.constData(),
                                 O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!down.valid())
            return failure(errno);
        folder = std::move(down);
    }
    return Result{Outcome::Folder};
}

// Why an existing target may not be replaced; nothing when it may.
std::optional<Result> refusal(const Target& target) {
    if (!target.exists)
        return std::nullopt;
    const mode_t mode = target.about.st_mode;
    if (S_ISDIR(mode))
        return Result{Outcome::Folder};
    if (S_ISFIFO(mode))
        return Result{Outcome::Pipe};
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Result{Outcome::Device};
    if (S_ISSOCK(mode))
        return Result{Outcome::Socket};
    if (!S_ISREG(mode))
        return Result{Outcome::OtherKind};
    if ((mode & anyWrite) == 0)
        return Result{Outcome::ReadOnly};
    // In a shared folder only the file's owner (or the folder's) may replace it; the kernel
    // holds everyone but root to that, and root is held to it here.
    struct stat folder {};
    if (::fstat(target.folder.get(), &folder) != 0)
        return failure(errno);
    if ((folder.st_mode & sharedFolder) == sharedFolder && target.about.st_uid != ::geteuid() &&
        target.about.st_uid != folder.st_uid)
        return failure(EACCES);
    if (::faccessat(target.folder.get(), target.name.constData(), W_OK,
                    AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
        return failure(errno);
    return std::nullopt;
}

// Holds the existing target open (whatever it is) and takes its attributes from what is held, so
// that the checks are made on the very thing the rename will replace; fails when the name no
// longer leads to what was looked at.
std::optional<Result> hold(Target& target) {
    if (!target.exists)
        return std::nullopt;
    target.held.reset(
        ::openat(target.folder.get(), target.name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!target.held.valid())
        return failure(errno);
    struct stat held {};
    if (::fstat(target.held.get(), &held) != 0)
        return failure(errno);
    if (held.st_dev != target.about.st_dev || held.st_ino != target.about.st_ino)
        return Result{Outcome::Changed};
    target.about = held;
    return std::nullopt;
}

bool canLinkUnnamedFiles() {
    return ::access("/proc/self/fd", X_OK) == 0;
}

// Gives the unnamed file a name in the folder; never replaces anything (EEXIST).
int linkUnnamed(int file, int folder, const QByteArray& name) {
    char self[48];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", file);
    if (::linkat(AT_FDCWD, self, folder, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno == EEXIST)
        return -1;
    return ::linkat(file, "", folder, name.constData(), AT_EMPTY_PATH);
}

QByteArray temporaryName() {
    return ".foldertrek-" + QByteArray::number(QRandomGenerator::system()->generate64(), 36) +
           ".tmp";
}

Result createTemporary(const Target& target, Temporary& temp) {
    if (canLinkUnnamedFiles()) {
        temp.file.reset(::openat(target.folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (temp.file.valid())
            return success;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return failure(errno);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = temporaryName();
        const int fd = ::openat(target.folder.get(), name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            temp.file.reset(fd);
            temp.name = name;
            return success;
        }
        if (errno != EEXIST)
            return failure(errno);
    }
    return failure(EEXIST);
}

// The owner and group first (changing them clears set-id bits), then the mode. Set-id bits stay
// only on a file whose owner and group could be kept.
Result keepOwnerAndMode(int file, const struct stat& old) {
    if (::fchown(file, old.st_uid, old.st_gid) != 0)
        (void)::fchown(file, uid_t(-1), old.st_gid);
    struct stat now {};
    if (::fstat(file, &now) != 0)
        return failure(errno);
    mode_t mode = old.st_mode & 07777;
    if (now.st_uid != old.st_uid)
        mode &= ~mode_t(S_ISUID);
    if (now.st_gid != old.st_gid)
        mode &= ~mode_t(S_ISGID);
    if (::fchmod(file, mode) != 0)
        return failure(errno);
    return success;
}

Result writeBytes(int file, const QByteArray& bytes, const HostFileWriter::MayGoOn& mayGoOn) {
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        if (next != bytes.constData() && mayGoOn && !mayGoOn(false))
            return Result{Outcome::GivenUp};
        const ssize_t written = ::write(file, next, size_t(std::min(left, writePiece)));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return failure(errno);
        }
        if (written == 0)
            return failure(EIO);
        next += written;
        left -= written;
    }
    return success;
}

Result writeAll(int file, const HostFileWriter::Pieces& pieces,
                const HostFileWriter::MayGoOn& mayGoOn) {
    // The disk starts on what was written while the rest is still being made, so that the sync
    // at the end waits for the last stretch only.
    constexpr off_t writeBackStretch = off_t(8) << 20;
    off_t written = 0;
    off_t handedToDisk = 0;
    for (QByteArray piece = pieces(); !piece.isEmpty(); piece = pieces()) {
        if (mayGoOn && !mayGoOn(false))
            return Result{Outcome::GivenUp};
        const Result result = writeBytes(file, piece, mayGoOn);
        if (!result.written())
            return result;
        written += off_t(piece.size());
        if (written - handedToDisk >= writeBackStretch) {
            (void)::sync_file_range(file, handedToDisk, written - handedToDisk,
                                    SYNC_FILE_RANGE_WRITE);
            handedToDisk = written;
        }
    }
    // A file system that cannot sync says EINVAL; anything else is a write that did not land.
    if (::fsync(file) != 0 && errno != EINVAL)
        return failure(errno);
    return success;
}

// A new name: the file takes it only if nothing took it meanwhile.
Result placeUnderNewName(const Target& target, Temporary& temp) {
    const int folder = target.folder.get();
    const char* name = target.name.constData();
    if (temp.name.isEmpty())
        return linkUnnamed(temp.file.get(), folder, target.name) == 0 ? success : failure(errno);
    if (::renameat2(folder, temp.name.constData(), folder, name, RENAME_NOREPLACE) == 0) {
        temp.name.clear();
        return success;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return failure(errno);
    // Without a no-replace rename a hard link does the same.
    if (::linkat(folder, temp.name.constData(), folder, name, 0) == 0)
        return success;  // the temporary name is removed by the caller
    if (errno != EPERM && errno != EOPNOTSUPP)
        return failure(errno);
    // Neither (FAT): look once more, then rename.
    struct stat about {};
    if (::fstatat(folder, name, &about, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
        return Result{Outcome::Changed};
    if (::renameat(folder, temp.name.constData(), folder, name) != 0)
        return failure(errno);
    temp.name.clear();
    return success;
}

// An existing file: replaced only while it is still the file that was checked, looked at once
// more just before the rename.
Result replaceExisting(const Target& target, Temporary& temp) {
    const int folder = target.folder.get();
    for (int attempt = 0; temp.name.isEmpty() && attempt < 100; ++attempt) {
        const QByteArray name = temporaryName();
        if (linkUnnamed(temp.file.get(), folder, name) == 0)
            temp.name = name;
        else if (errno != EEXIST)
            return failure(errno);
    }
    if (temp.name.isEmpty())
        return failure(EEXIST);
    struct stat now {};
    if (::fstatat(folder, target.name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        now.st_dev != target.about.st_dev || now.st_ino != target.about.st_ino)
        return Result{Outcome::Changed};
    if (::renameat(folder, temp.name.constData(), folder, target.name.constData()) != 0)
        return failure(errno);
    temp.name.clear();
    return success;
}

void syncFolder(int folder) {
    Descriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable.valid())
        (void)::fsync(readable.get());
}

}  // namespace

namespace HostFileWriter {

Result write(const QByteArray& hostPath, const Pieces& pieces) {
    return write(hostPath, pieces, MayGoOn());
}

Result write(const QByteArray& hostPath, const Pieces& pieces, const MayGoOn& mayGoOn) {
    Target target;
    if (const std::optional<Result> unreachable = resolve(hostPath, target))
        return *unreachable;
    if (const std::optional<Result> changed = hold(target))
        return *changed;
    if (const std::optional<Result> refused = refusal(target))
        return *refused;

    Temporary temp;
    Result result = createTemporary(target, temp);
    if (result.written() && target.exists)
        result = keepOwnerAndMode(temp.file.get(), target.about);
    if (result.written()) {
        try {
            result = writeAll(temp.file.get(), pieces, mayGoOn);
        } catch (...) {
            // The content could not be had (given up, or out of memory): nothing stays behind.
            if (!temp.name.isEmpty())
                ::unlinkat(target.folder.get(), temp.name.constData(), 0);
            throw;
        }
    }
    if (result.written() && mayGoOn && !mayGoOn(true))
        result = Result{Outcome::GivenUp};
    if (result.written())
        result = target.exists ? replaceExisting(target, temp) : placeUnderNewName(target, temp);
    if (!temp.name.isEmpty())
        ::unlinkat(target.folder.get(), temp.name.constData(), 0);
    if (result.written())
        syncFolder(target.folder.get());
    return result;
}

bool isFolder(const QByteArray& hostPath) {
    struct stat about {};
    return !hostPath.isEmpty() && ::stat(hostPath.constData(), &about) == 0 &&
           S_ISDIR(about.st_mode);
}

bool exists(const QByteArray& hostPath) {
    struct stat about {};
    return !hostPath.isEmpty() && ::lstat(hostPath.constData(), &about) == 0;
}

}  // namespace HostFileWriter
