#include "FileSystemObject.h"

#include "platform/Failure.h"
#include "platform/HostItem.h"

#include <cerrno>

FileSystemFolder FileSystemObject::GetFolder(const QString& path) const {
    return GetFolder(WinPath::resolve(path));  // 75 and 76 go to the caller as they are
}

FileSystemFolder FileSystemObject::GetFolder(ResolvedPath resolved) const {
    const QByteArray host = resolved.hostPath();
    const HostItem::Facts item =
        host.isEmpty() ? HostItem::Facts{ENOENT} : HostItem::followed(host);
    if (item.error != 0) {
        const int error = item.error;
        throw failureOfHostError(error == EACCES || error == EPERM ? error : ENOENT);
    }
    if (item.kind != HostItem::Kind::Folder)
        throw Failure::fromNumber(ErrorNumber::PathNotFound);
    return FileSystemFolder(std::move(resolved), *m_readers);
}

Failure FileSystemObject::failureOfHostError(int hostError) {
    return Failure::fromHostError(hostError);
}
