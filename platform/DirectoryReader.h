#pragma once

#include "platform/DirectoryListing.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

// Reads one host folder at a time into a DirectoryListing: the walk's one way into the host's
// folders. Links are never followed (a link is listed as a file). Open folders are descriptors,
// errors come back as the host's error numbers, never thrown: the walk decides what a folder that
// cannot be read means. One reader owns one 64 KiB buffer; use one reader per thread.
// This platform's reader (posix_DirectoryReader.cpp) reads with raw getdents64 and takes entry
// types from d_type, asking stat only where the file system leaves the type unknown.
//
// Everything that lists folders is given the kind of reader it makes its readers of (the
// file-system object, the walk, the folder list): the host's unless told otherwise (the tests
// give one that fails where they say).
class DirectoryReader {
public:
    static constexpr std::size_t BufferSize = 64 * 1024;

    // Makes readers of one kind, one for each thread that reads. A kind must outlive the
    // readers made of it.
    class Kind {
    public:
        virtual ~Kind() = default;
        [[nodiscard]] virtual std::unique_ptr<DirectoryReader> make() const = 0;
        // This platform's readers.
        [[nodiscard]] static const Kind& host();
    };

    DirectoryReader();
    virtual ~DirectoryReader();
    DirectoryReader(const DirectoryReader&) = delete;
    DirectoryReader& operator=(const DirectoryReader&) = delete;

    // Opens a folder by its host path, following a link at its end (the folder the user named).
    // Returns the descriptor, or -errno.
    [[nodiscard]] static int openFolder(const QByteArray& hostPath);
    // Opens the sub-folder `name` of an open folder without following a link. Returns the
    // descriptor, or -errno (ELOOP or ENOTDIR when the entry is no longer a real folder).
    [[nodiscard]] static int openChild(int parentFd, const char* name);
    static void close(int fd);

    // Descriptors the process may still open: its limit (ulimit -n) less those open now.
    // A large number when the host does not tell.
    [[nodiscard]] static int freeDescriptors();
    // Whether an error number says that the process (or the host) has no descriptor to spare.
    [[nodiscard]] static bool isOutOfDescriptors(int error);
    // Whether it says nothing about the folder but about the process: out of descriptors or of
    // memory.
    [[nodiscard]] static bool isOutOfResources(int error);

    // Reads every entry of an open folder ("." and ".." left out) into listing, in the host's
    // order. Returns 0, or the errno of a failed read; the listing is empty then.
    [[nodiscard]] virtual int read(int fd, DirectoryListing& listing);

    // True when the open folder lies on a kernel pseudo file system (proc, sysfs, cgroup, devpts,
    // debugfs, tracefs, securityfs, bpf and the like), which the walk lists but does not enter.
    [[nodiscard]] static bool isPseudoFileSystem(int fd);
    // The same for a folder inside one that is not on a pseudo file system: cheaper, because
    // only a folder where a file system is mounted can start one.
    [[nodiscard]] static bool startsPseudoFileSystem(int fd);
    // The same test on a file system magic number, as statfs gives it.
    [[nodiscard]] static bool isPseudoFileSystemType(std::int64_t magic);

private:
    std::unique_ptr<std::uint64_t[]> m_buffer;  // 8-byte aligned for the dirent records
};
