#pragma once

#include "platform/HostFileWriter.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Saves a whole file or nothing (see HostFileWriter for how): a failure or a kill at any moment
// leaves an existing file as it was and no temporary file behind. Only a regular file or a new
// name is replaced; a read-only file is refused; a replaced file keeps its owner, group and mode.
class SafeFileWriter {
public:
    // fileName is the file's path in the program's Windows spelling ("C:\out\r.txt"), or an
    // absolute host path ("/…") for a file that no drive holds. Returns an empty text when the
    // file was written; otherwise the sentence for the user: the file in its Windows spelling and
    // the cause in plain words, a line each.
    [[nodiscard]] static QString write(const QString& fileName, const QByteArray& bytes);

    // The same with the content a piece at a time (each call the next piece, an empty one after
    // the last), for a content too big to be held whole beside its source.
    using Pieces = std::function<QByteArray()>;
    [[nodiscard]] static QString write(const QString& fileName, const Pieces& pieces);

    // Where a file name leads, resolved on the thread that owns the current folders, so that the
    // writing can run on another: the host path and the name as the user is told it, or the
    // sentence for the user when the name leads nowhere.
    struct Target {
        QByteArray host;
        QString shown;
        QString failure;
    };
    [[nodiscard]] static Target targetOf(const QString& fileName);
    // Writes to a target so resolved (its failure, when it has one); mayGoOn as for
    // HostFileWriter::write.
    [[nodiscard]] static QString write(const Target& target, const Pieces& pieces,
                                       const HostFileWriter::MayGoOn& mayGoOn);

    // The same through another writer of host files than the host's own (HostFileWriter::write).
    using HostWrite = std::function<HostFileWriter::Result(const QByteArray& hostPath,
                                                           const HostFileWriter::Pieces& pieces)>;
    [[nodiscard]] static QString write(const QString& fileName, const Pieces& pieces,
                                       const HostWrite& hostWrite);
};
