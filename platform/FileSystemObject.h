#pragma once

#include "platform/FileSystemFolder.h"

#include <QString>

class Failure;

// The scripting file-system object of the scan: gives folders by path. Holds no state, so a
// folder-scan window may create a fresh one for every scan as it always has.
class FileSystemObject {
public:
    // The folder a path names, resolved against the current folders. Throws Failure 75 for a
    // drive that does not exist, 76 for a text that names no existing folder (a file included)
    // and 70 when the host refuses to look at it.
    [[nodiscard]] FileSystemFolder GetFolder(const QString& path) const;

    // The failure the program reports for a host error (an errno value) met on a folder.
    [[nodiscard]] static Failure failureOfHostError(int hostError);
};
