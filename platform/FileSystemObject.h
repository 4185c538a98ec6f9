#pragma once

#include "platform/FileSystemFolder.h"

#include <QString>

class Failure;

// The scripting file-system object of the scan: gives folders by path, listed by readers of the
// kind it was given (the host's unless told otherwise). Holds no other state, so a folder-scan
// window may create a fresh one for every scan as it always has.
class FileSystemObject {
public:
    explicit FileSystemObject(const DirectoryReader::Kind& readers = DirectoryReader::Kind::host())
        : m_readers(&readers) {}

    // The folder a path names, resolved against the current folders. Throws Failure 75 for a
    // drive that does not exist, 76 for a text that names no existing folder (a file included)
    // and 70 when the host refuses to look at it.
    [[nodiscard]] FileSystemFolder GetFolder(const QString& path) const;
    // The same for a path resolved already (on the thread that owns the current folders): 76
    // and 70 as above. May wait on a drive.
    [[nodiscard]] FileSystemFolder GetFolder(ResolvedPath resolved) const;

    // The failure the program reports for a host error (an errno value) met on a folder.
    [[nodiscard]] static Failure failureOfHostError(int hostError);

    // The kind of reader its folders are listed with.
    [[nodiscard]] const DirectoryReader::Kind& readers() const { return *m_readers; }

private:
    const DirectoryReader::Kind* m_readers;
};
