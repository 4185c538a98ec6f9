#include "HostItemFolder.h"

#include "platform/WinPath.h"

#include <sys/stat.h>

namespace HostItemFolder {

std::optional<QString> windowsFolder(const QByteArray& hostPath) {
    if (!hostPath.startsWith('/'))
        return std::nullopt;
    struct stat item {};
    if (::lstat(hostPath.constData(), &item) != 0)
        return std::nullopt;
    bool isFolder = S_ISDIR(item.st_mode);
    if (S_ISLNK(item.st_mode)) {
        struct stat target {};
        isFolder = ::stat(hostPath.constData(), &target) == 0 && S_ISDIR(target.st_mode);
    }
    const std::optional<ResolvedPath> path = WinPath::pathFromHost(hostPath);
    if (!path)
        return std::nullopt;
    // An item right at a drive's root stands for the root itself.
    return isFolder ? path->windowsPath() : path->parent().windowsPath();
}

}  // namespace HostItemFolder
