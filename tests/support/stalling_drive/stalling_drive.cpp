// A drive that stops answering on command: a FUSE file system that shows a backing folder as it
// is, and holds the requests of the kinds it is told to hold until it is told to let them go, the
// way a network share behaves whose server has stopped answering.
//
//   stalling_drive BACKING MOUNTPOINT
//
// It runs in the foreground and reads commands from standard input, one a line:
//   hold KINDS [PATH]   hold requests of these kinds (comma-separated: list, status, space,
//                       write, open, all) on PATH and below it (a path inside the drive, "/"
//                       when left out)
//   release             let every held request go and hold nothing more
// It writes "ready" once the kernel has connected, "done" once a command is in force, and
// "held KIND PATH" each time it starts to hold a request. At the end of its input it lets
// everything go and keeps answering until it is unmounted.
#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

enum Kind : unsigned { List = 1, Status = 2, Space = 4, Write = 8, Open = 16 };

std::string backing;

struct Holds {
    std::mutex mutex;
    std::condition_variable released;
    unsigned kinds = 0;
    std::string under = "/";
    unsigned long generation = 0;  // moves on each release
};
// Never destroyed: the thread that reads the commands is never waited for, and may still let the
// held requests go while the program's statics go.
Holds& holds = *new Holds;

std::mutex outputMutex;

// Folders open for listing. The kernel may end the connection without releasing them (the drive
// unmounted lazily while a listing is held, the test process gone): they are closed at the end.
struct OpenFolders {
    std::mutex mutex;
    std::set<DIR*> dirs;
} openFolders;

void say(const std::string& line) {
    const std::lock_guard<std::mutex> lock(outputMutex);
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

const char* nameOf(Kind kind) {
    switch (kind) {
        case List:
            return "list";
        case Status:
            return "status";
        case Space:
            return "space";
        case Write:
            return "write";
        case Open:
            return "open";
    }
    return "?";
}

bool isUnder(const std::string& path, const std::string& top) {
    if (top == "/" || path == top)
        return true;
    return path.size() > top.size() && path.compare(0, top.size(), top) == 0 &&
           path[top.size()] == '/';
}

// Holds the calling request while its kind is held for its path.
void maybeHold(Kind kind, const char* path) {
    std::unique_lock<std::mutex> lock(holds.mutex);
    if ((holds.kinds & kind) == 0 || !isUnder(path, holds.under))
        return;
    const unsigned long generation = holds.generation;
    say(std::string("held ") + nameOf(kind) + " " + path);
    holds.released.wait(lock, [&] { return holds.generation != generation; });
}

std::string real(const char* path) {
    return backing + path;
}

int result(int value) {
    return value < 0 ? -errno : value;
}

int fs_getattr(const char* path, struct stat* st, fuse_file_info* fi) {
    maybeHold(Status, path);
    if (fi != nullptr)
        return result(::fstat(int(fi->fh), st));
    return result(::lstat(real(path).c_str(), st));
}

int fs_access(const char* path, int mask) {
    maybeHold(Status, path);
    return result(::access(real(path).c_str(), mask));
}

int fs_readlink(const char* path, char* buffer, size_t size) {
    maybeHold(Status, path);
    const ssize_t got = ::readlink(real(path).c_str(), buffer, size - 1);
    if (got < 0)
        return -errno;
    buffer[got] = '\0';
    return 0;
}

int fs_opendir(const char* path, fuse_file_info* fi) {
    maybeHold(List, path);
    DIR* dir = ::opendir(real(path).c_str());
    if (dir == nullptr)
        return -errno;
    {
        const std::lock_guard<std::mutex> lock(openFolders.mutex);
        openFolders.dirs.insert(dir);
    }
    fi->fh = reinterpret_cast<uint64_t>(dir);
    return 0;
}

int fs_readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info* fi,
               fuse_readdir_flags) {
    maybeHold(List, path);
    DIR* dir = reinterpret_cast<DIR*>(fi->fh);
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        st.st_ino = entry->d_ino;
        st.st_mode = mode_t(DTTOIF(entry->d_type));
        if (fill(buffer, entry->d_name, &st, 0, fuse_fill_dir_flags(0)) != 0)
            break;
    }
    return 0;
}

int fs_releasedir(const char*, fuse_file_info* fi) {
    DIR* dir = reinterpret_cast<DIR*>(fi->fh);
    {
        const std::lock_guard<std::mutex> lock(openFolders.mutex);
        openFolders.dirs.erase(dir);
    }
    ::closedir(dir);
    return 0;
}

int fs_statfs(const char* path, struct statvfs* st) {
    maybeHold(Space, path);
    return result(::statvfs(real(path).c_str(), st));
}

int fs_open(const char* path, fuse_file_info* fi) {
    maybeHold((fi->flags & O_ACCMODE) == O_RDONLY ? Open : Write, path);
    const int fd = ::open(real(path).c_str(), fi->flags);
    if (fd < 0)
        return -errno;
    fi->fh = uint64_t(fd);
    return 0;
}

int fs_create(const char* path, mode_t mode, fuse_file_info* fi) {
    maybeHold(Write, path);
    const int fd = ::open(real(path).c_str(), fi->flags, mode);
    if (fd < 0)
        return -errno;
    fi->fh = uint64_t(fd);
    return 0;
}

int fs_read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
    maybeHold(Open, path);
    return result(int(::pread(int(fi->fh), buffer, size, offset)));
}

int fs_write(const char* path, const char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
    maybeHold(Write, path);
    return result(int(::pwrite(int(fi->fh), buffer, size, offset)));
}

int fs_fsync(const char* path, int, fuse_file_info* fi) {
    maybeHold(Write, path);
    return result(::fsync(int(fi->fh)));
}

int fs_release(const char*, fuse_file_info* fi) {
    ::close(int(fi->fh));
    return 0;
}

int fs_truncate(const char* path, off_t size, fuse_file_info* fi) {
    maybeHold(Write, path);
    if (fi != nullptr)
        return result(::ftruncate(int(fi->fh), size));
    return result(::truncate(real(path).c_str(), size));
}

int fs_mkdir(const char* path, mode_t mode) {
    maybeHold(Write, path);
    return result(::mkdir(real(path).c_str(), mode));
}

int fs_unlink(const char* path) {
    maybeHold(Write, path);
    return result(::unlink(real(path).c_str()));
}

int fs_rmdir(const char* path) {
    maybeHold(Write, path);
    return result(::rmdir(real(path).c_str()));
}

int fs_rename(const char* from, const char* to, unsigned int flags) {
    maybeHold(Write, to);
    if (flags != 0)
        return -EINVAL;
    return result(::rename(real(from).c_str(), real(to).c_str()));
}

int fs_link(const char* from, const char* to) {
    maybeHold(Write, to);
    return result(::link(real(from).c_str(), real(to).c_str()));
}

int fs_symlink(const char* target, const char* path) {
    maybeHold(Write, path);
    return result(::symlink(target, real(path).c_str()));
}

int fs_chmod(const char* path, mode_t mode, fuse_file_info* fi) {
    maybeHold(Write, path);
    if (fi != nullptr)
        return result(::fchmod(int(fi->fh), mode));
    return result(::chmod(real(path).c_str(), mode));
}

int fs_chown(const char* path, uid_t uid, gid_t gid, fuse_file_info* fi) {
    maybeHold(Write, path);
    if (fi != nullptr)
        return result(::fchown(int(fi->fh), uid, gid));
    return result(::lchown(real(path).c_str(), uid, gid));
}

int fs_utimens(const char* path, const timespec times[2], fuse_file_info* fi) {
    maybeHold(Write, path);
    if (fi != nullptr)
        return result(::futimens(int(fi->fh), times));
    return result(::utimensat(AT_FDCWD, real(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

void* fs_init(fuse_conn_info*, fuse_config* config) {
    // Every request reaches us: nothing the kernel cached can answer in our place.
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->use_ino = 1;
    config->direct_io = 1;
    say("ready");
    return nullptr;
}

unsigned kindsOf(const std::string& text) {
    unsigned kinds = 0;
    std::stringstream list(text);
    std::string word;
    while (std::getline(list, word, ',')) {
        if (word == "list")
            kinds |= List;
        else if (word == "status")
            kinds |= Status;
        else if (word == "space")
            kinds |= Space;
        else if (word == "write")
            kinds |= Write;
        else if (word == "open")
            kinds |= Open;
        else if (word == "all")
            kinds |= List | Status | Space | Write | Open;
    }
    return kinds;
}

void releaseAll() {
    const std::lock_guard<std::mutex> lock(holds.mutex);
    holds.kinds = 0;
    ++holds.generation;
    holds.released.notify_all();
}

void readCommands() {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::stringstream words(line);
        std::string command, kinds, under;
        words >> command >> kinds >> under;
        if (command == "hold") {
            const std::lock_guard<std::mutex> lock(holds.mutex);
            holds.kinds = kindsOf(kinds);
            holds.under = under.empty() ? "/" : under;
        } else if (command == "release") {
            releaseAll();
        }
        say("done");
    }
    releaseAll();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: stalling_drive BACKING MOUNTPOINT\n");
        return 2;
    }
    char resolved[PATH_MAX];
    if (::realpath(argv[1], resolved) == nullptr) {
        std::perror(argv[1]);
        return 2;
    }
    backing = resolved;

    fuse_operations operations{};
    operations.init = fs_init;
    operations.getattr = fs_getattr;
    operations.access = fs_access;
    operations.readlink = fs_readlink;
    operations.opendir = fs_opendir;
    operations.readdir = fs_readdir;
    operations.releasedir = fs_releasedir;
    operations.statfs = fs_statfs;
    operations.open = fs_open;
    operations.create = fs_create;
    operations.read = fs_read;
    operations.write = fs_write;
    operations.fsync = fs_fsync;
    operations.release = fs_release;
    operations.truncate = fs_truncate;
    operations.mkdir = fs_mkdir;
    operations.unlink = fs_unlink;
    operations.rmdir = fs_rmdir;
    operations.rename = fs_rename;
    operations.link = fs_link;
    operations.symlink = fs_symlink;
    operations.chmod = fs_chmod;
    operations.chown = fs_chown;
    operations.utimens = fs_utimens;

    std::thread(readCommands).detach();
    // Foreground, many threads (a held request must not hold the others up), and the kernel's
    // own permission checks as on any disk.
    std::vector<char*> args = {
        argv[0], const_cast<char*>("-f"), const_cast<char*>("-o"),
        const_cast<char*>("default_permissions,fsname=stalling_drive,max_threads=64"), argv[2]};
    const int status = fuse_main(int(args.size()), args.data(), &operations, nullptr);
    const std::lock_guard<std::mutex> lock(openFolders.mutex);
    for (DIR* dir : openFolders.dirs)
        ::closedir(dir);
    openFolders.dirs.clear();
    return status;
}
