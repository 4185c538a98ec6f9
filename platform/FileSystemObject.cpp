#include "FileSystemObject.h"

#include "platform/Failure.h"

#include <sys/stat.h>
#include <cerrno>

FileSystemFolder FileSystemObject::GetFolder(const QString& path) const {
    ResolvedPath resolved = WinPath::resolve(path);  // 75 and 76 go to the caller as they are
    const QByteArray host = resolved.hostPath();
    struct stat st;
    if (host.isEmpty() || ::stat(host.constData(), &st) != 0) {
        const int error = host.isEmpty() ? ENOENT : errno;
        throw failureOfHostError(error == EACCES || error == EPERM ? error : ENOENT);
    }
    if (!S_ISDIR(st.st_mode))
        throw Failure::fromNumber(ErrorNumber::PathNotFound);
    return FileSystemFolder(std::move(resolved));
}

Failure FileSystemObject::failureOfHostError(int hostError) {
    switch (hostError) {
        case EACCES:
        case EPERM:
            return Failure::fromNumber(ErrorNumber::PermissionDenied);
        case ENOENT:
        case ENOTDIR:
        case ELOOP:
        case ENAMETOOLONG:
            return Failure::fromNumber(ErrorNumber::PathNotFound);
        case ENOMEDIUM:
            return Failure::fromNumber(ErrorNumber::DiskNotReady);
        case ENXIO:
        case ENODEV:
        case ENOTCONN:
        case EHOSTDOWN:
        case EHOSTUNREACH:
        case ETIMEDOUT:
        case ESTALE:
            return Failure::fromNumber(ErrorNumber::DeviceUnavailable);
        case EMFILE:
        case ENFILE:
            return Failure::fromNumber(67);  // Too many files
        case ENOMEM:
            return Failure::fromNumber(7);  // Out of memory
        default:
            return Failure::fromNumber(ErrorNumber::DeviceIoError);
    }
}
