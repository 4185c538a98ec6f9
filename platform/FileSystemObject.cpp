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
    return Failure::fromHostError(hostError);
}
