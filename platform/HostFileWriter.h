#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Writes a whole file at a host path, or nothing. The bytes go to a temporary file in the target's
// own folder, which then takes the target's name in one rename, so a failure or a kill at any
// moment leaves the old file as it was and no temporary file behind.
//
// Only a regular file or a name that does not exist yet is replaced. A file without any write
// permission counts as read-only and is refused, also for root. A replaced file keeps its owner,
// group and mode where the user may give them (set-id bits are dropped when they may not).
//
// Symbolic links are followed when the user or root made them, or when they stand in a folder of
// the user's alone (the user's own, writable by no one else). Another user's link in a folder
// that user owns, or that others may write to (a sticky shared folder such as /tmp too), is not
// followed: its maker would choose the file replaced. The path is resolved once, one name at a
// time, and every check and the final rename are made on the folder and the name so found.
namespace HostFileWriter {

enum class Outcome {
    Written,
    HostError,  // hostError holds the errno value
    Folder,     // the target is a folder
    Pipe,       // a named pipe (FIFO)
    Device,     // a character or block device
    Socket,
    OtherKind,      // some other thing that is not a regular file
    ReadOnly,       // a regular file without any write permission
    UntrustedLink,  // a link that another user made in a folder that is not the user's alone
    Changed,        // the target was replaced by something else while the file was written
    GivenUp,        // the writer's caller gave the file up before it took its place
};

struct Result {
    Outcome outcome = Outcome::Written;
    int hostError = 0;

    [[nodiscard]] bool written() const { return outcome == Outcome::Written; }
};

// The content of a file a piece at a time: each call gives the next piece, an empty one after the
// last. Nothing is asked for before the target has passed every check. A piece that throws ends
// the write with nothing written, no temporary file left, and the exception passed on.
using Pieces = std::function<QByteArray()>;

// hostPath must be absolute. A trailing slash means the target must be a folder, so such a path
// always fails (as a folder, or as a path that does not exist).
[[nodiscard]] Result write(const QByteArray& hostPath, const Pieces& pieces);

// Asked before each piece, between the parts a big piece is written in, and once more just
// before the file takes its place: false gives the file up (GivenUp), and nothing is left behind.
// True from the last call means the file is put in place.
using MayGoOn = std::function<bool(bool placing)>;
[[nodiscard]] Result write(const QByteArray& hostPath, const Pieces& pieces,
                           const MayGoOn& mayGoOn);

// True when the host path names an existing folder, links followed.
[[nodiscard]] bool isFolder(const QByteArray& hostPath);
// True when something of that name exists (a dangling link included).
[[nodiscard]] bool exists(const QByteArray& hostPath);

// A Result's host error in the words the program's users know from their own system's messages.
[[nodiscard]] QString causeOfHostError(int hostError);

}  // namespace HostFileWriter
