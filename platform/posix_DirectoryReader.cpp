#include "DirectoryReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Magic numbers of file systems that the kernel makes up as it is read. Some are not in every
// version of linux/magic.h, so they are spelled out here.
constexpr std::int64_t pseudoMagics[] = {
    0x9fa0,      // proc
    0x62656572,  // sysfs
    0x27e0eb,    // cgroup
    0x63677270,  // cgroup2
    0x1cd1,      // devpts
    0x64626720,  // debugfs
    0x74726163,  // tracefs
    0x73636673,  // securityfs
    0xcafe4a11,  // bpf
    0x19800202,  // mqueue
    0x6165676c,  // pstore
    0x62656570,  // configfs
    0x65735543,  // fusectl
    0x42494e4d,  // binfmt_misc
    0xde5e81e4,  // efivarfs
    0x67596969,  // rpc_pipefs
    0x6e736673,  // nsfs
    0xf97cff8c,  // selinuxfs
    0x43415d53,  // smackfs
    0x958458f6,  // hugetlbfs
    0x6e667364,  // nfsd
};

// What freeDescriptors() says when the host keeps its numbers to itself, and at most.
constexpr int plentyOfDescriptors = 1 << 20;

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

class HostReaders : public DirectoryReader::Kind {
public:
    [[nodiscard]] std::unique_ptr<DirectoryReader> make() const override {
        return std::make_unique<DirectoryReader>();
    }
};

}  // namespace

const DirectoryReader::Kind& DirectoryReader::Kind::host() {
    static const HostReaders kind;
    return kind;
}

DirectoryReader::DirectoryReader()
    : m_buffer(new std::uint64_t[BufferSize / sizeof(std::uint64_t)]) {}

DirectoryReader::~DirectoryReader() = default;

int DirectoryReader::openFolder(const QByteArray& hostPath) {
    int fd;
    do {
        fd = ::open(hostPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd >= 0 ? fd : -errno;
}

int DirectoryReader::openChild(int parentFd, const char* name) {
    int fd;
    do {
        fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd >= 0 ? fd : -errno;
}

void DirectoryReader::close(int fd) {
    if (fd >= 0)
        ::close(fd);
}

bool DirectoryReader::isOutOfDescriptors(int error) {
    return error == EMFILE || error == ENFILE;
}

bool DirectoryReader::isOutOfResources(int error) {
    return isOutOfDescriptors(error) || error == ENOMEM;
}

int DirectoryReader::freeDescriptors() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return plentyOfDescriptors;
    const int most = int(std::min<rlim_t>(limit.rlim_cur, plentyOfDescriptors));
    const int fd = openFolder(QByteArrayLiteral("/proc/self/fd"));
    if (isOutOfDescriptors(-fd))
        return 0;
    if (fd < 0)
        return most;
    // The entries are the open descriptors, the one reading them included.
    alignas(8) char buffer[4096];
    int open = 0;
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += entry->d_reclen;
            if (!isDotOrDotDot(entry->d_name))
                ++open;
        }
    }
    close(fd);
    return std::max(0, most - (open - 1));
}

int DirectoryReader::read(int fd, DirectoryListing& listing) {
    listing.clear();
    char* const buffer = reinterpret_cast<char*>(m_buffer.get());
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer, BufferSize);
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            listing.clear();
            return error;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (isDotOrDotDot(name))
                continue;
            bool isFolder = entry->d_type == DT_DIR;
            if (entry->d_type == DT_UNKNOWN) {
                struct stat st;
                if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                    isFolder = S_ISDIR(st.st_mode);
                } else if (errno == ENOENT) {
                    continue;  // gone since the folder was read
                }
            }
            listing.add(name, std::strlen(name), isFolder);
        }
    }
}

bool DirectoryReader::startsPseudoFileSystem(int fd) {
    // Only the root of a mount starts another file system. Asking statx first is cheap; statfs
    // is not (ext4 sums its free-block counters over every processor, under a lock that every
    // reading thread then queues for).
    struct statx about;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, 0, &about) == 0 &&
        (about.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
        (about.stx_attributes & STATX_ATTR_MOUNT_ROOT) == 0) {
        return false;
    }
    return isPseudoFileSystem(fd);
}

bool DirectoryReader::isPseudoFileSystem(int fd) {
    struct statfs info;
    if (::fstatfs(fd, &info) != 0)
        return false;
    return isPseudoFileSystemType(std::int64_t(info.f_type));
}

bool DirectoryReader::isPseudoFileSystemType(std::int64_t magic) {
    const std::int64_t type = magic & 0xffffffff;
    for (const std::int64_t known : pseudoMagics) {
        if (type == known)
            return true;
    }
    return false;
}
