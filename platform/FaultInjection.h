#pragma once

#include <QString>
#include <atomic>
#include <optional>

// Lets tests make the platform fail where the host would not (the tests run as root, where
// permissions never stop a read). Nothing is injected unless a test asks for it. Paths are
// compared in their canonical Windows spelling; an absolute path given in another spelling
// ("c:/tmp/x/") is brought to it first. Safe to query from the walk's reading threads.
namespace FaultInjection {
// Reading the folder at this canonical Windows path fails with the host error (an errno value).
void failFolderListing(const QString& windowsPath, int hostErrno);
// CurrentFolder::change on a text whose canonical path is this fails with the failure number.
void failFolderChange(const QString& windowsPath, int failureNumber);
// Saving a file at this canonical Windows path fails with the host error (an errno value) once the
// temporary file is made, as a full disk or a failing device would.
void failFileWrite(const QString& windowsPath, int hostErrno);
void clear();

namespace detail {
extern std::atomic<bool> active;
}

// Cheap check for the hot paths: false unless a test injected something.
[[nodiscard]] inline bool any() {
    return detail::active.load(std::memory_order_relaxed);
}
[[nodiscard]] std::optional<int> folderListingFault(const QString& windowsPath);
[[nodiscard]] std::optional<int> folderChangeFault(const QString& windowsPath);
[[nodiscard]] std::optional<int> fileWriteFault(const QString& windowsPath);
}  // namespace FaultInjection
