#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The folder that a host item stands for, in the program's Windows spelling: what a folder-scan
// window takes from an item dropped on it. A folder, or a link to one, stands for itself (links
// are followed here, as entering a folder follows them); any other item (a file, a dangling link,
// a device) stands for the folder that holds it.
namespace HostItemFolder {
// Nothing when the host path is not absolute, names no item, or lies on no drive.
[[nodiscard]] std::optional<QString> windowsFolder(const QByteArray& hostPath);
}  // namespace HostItemFolder
