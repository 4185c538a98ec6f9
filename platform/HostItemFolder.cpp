#include "HostItemFolder.h"

#include "platform/HostItem.h"
#include "platform/WinPath.h"

namespace HostItemFolder {

std::optional<QString> windowsFolder(const QByteArray& hostPath) {
    if (!hostPath.startsWith('/'))
        return std::nullopt;
    const HostItem::Facts item = HostItem::itself(hostPath);
    if (item.error != 0)
        return std::nullopt;
    bool isFolder = item.kind == HostItem::Kind::Folder;
    if (item.kind == HostItem::Kind::Link) {
        const HostItem::Facts target = HostItem::followed(hostPath);
        isFolder = target.error == 0 && target.kind == HostItem::Kind::Folder;
    }
    const std::optional<ResolvedPath> path = WinPath::pathFromHost(hostPath);
    if (!path)
        return std::nullopt;
    // An item right at a drive's root stands for the root itself.
    return isFolder ? path->windowsPath() : path->parent().windowsPath();
}

}  // namespace HostItemFolder
