#pragma once

#include "platform/WinPath.h"

#include <QString>

class FileSystemFolder;

// A file as the file-system object gives it (anything in a folder that is not a real folder,
// links included).
class FileSystemFile {
public:
    explicit FileSystemFile(ResolvedPath path) : m_path(std::move(path)) {}

    // The canonical Windows path ("C:\a\b.txt").
    [[nodiscard]] QString Path() const { return m_path.windowsPath(); }
    [[nodiscard]] QString Name() const {
        return m_path.names.isEmpty() ? QString() : m_path.names.last();
    }
    [[nodiscard]] FileSystemFolder ParentFolder() const;

    [[nodiscard]] const ResolvedPath& resolvedPath() const { return m_path; }
    [[nodiscard]] QByteArray hostPath() const { return m_path.hostPath(); }

private:
    ResolvedPath m_path;
};
