#pragma once

#include "platform/DirectoryReader.h"
#include "platform/FileSystemItems.h"
#include "platform/WinPath.h"

#include <QString>

// A folder as the file-system object gives it. Its sub-folders are read from the host each time
// they are asked for, sorted as NTFS lists them (NameOrder), by readers of the kind it was given
// (its sub-folders get the same). Reading throws Failure: 70 when the folder may not be read,
// 76 when it is gone, other numbers for device errors.
class FileSystemFolder {
public:
    explicit FileSystemFolder(ResolvedPath path,
                              const DirectoryReader::Kind& readers = DirectoryReader::Kind::host())
        : m_path(std::move(path)), m_readers(&readers) {}

    // The canonical Windows path: "C:\" for a drive root, "C:\a\b" otherwise.
    [[nodiscard]] QString Path() const { return m_path.windowsPath(); }
    // The folder's own name; empty for a drive root.
    [[nodiscard]] QString Name() const;
    [[nodiscard]] bool IsRootFolder() const { return m_path.isRoot(); }
    [[nodiscard]] FileSystemItems<FileSystemFolder> SubFolders() const;

    [[nodiscard]] const ResolvedPath& resolvedPath() const { return m_path; }
    [[nodiscard]] QByteArray hostPath() const { return m_path.hostPath(); }

    // Reads the folder's entries, sorted; throws Failure as the collections do.
    void list(DirectoryListing& listing) const;

private:
    ResolvedPath m_path;
    const DirectoryReader::Kind* m_readers;
};
