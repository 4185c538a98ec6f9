#pragma once

#include <QByteArray>
#include <QString>

// Writes a whole file or nothing: the bytes go to a temporary file beside the target, which
// replaces the target only once everything was written. An existing file keeps its permissions.
class SafeFileWriter {
public:
    // Returns an empty text when the file was written; otherwise a sentence for the user naming
    // the file and the reason, and the target is as it was before.
    [[nodiscard]] static QString write(const QString& fileName, const QByteArray& bytes);
};
