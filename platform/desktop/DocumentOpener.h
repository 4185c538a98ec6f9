#pragma once

#include <QByteArray>
#include <QString>

// The shell's "open" for a document: hands a file or folder to the desktop's default
// application, through the desktop's opener (xdg-open) as ProgramStarter::inUse() starts it. Never
// builds a command line; the path travels as a file address that carries the host path's exact
// bytes.
namespace DocumentOpener {
// The text is a Windows path; a relative one (a bare name) is resolved against the program's
// current folder. False when the text names nothing that exists or the desktop refused it.
[[nodiscard]] bool open(const QString& target);
// The same for a host path, handed over as it stands. Both may wait on the drive: a window
// runs isThere() off its own thread and then handOver() on it.
[[nodiscard]] bool openHostPath(const QByteArray& hostPath);
// Whether an absolute host path names an item; on any thread, and may wait on its drive.
[[nodiscard]] bool isThere(const QByteArray& hostPath);
// Hands an item that is there to the desktop's program for it, asking nothing of its drive.
[[nodiscard]] bool handOver(const QByteArray& hostPath);

// The file address of a host path ("file:///..."), every byte outside the plain set
// percent-encoded one by one, so that a name that is not valid UTF-8 still reaches its own file
// (QUrl would put U+FFFD in its place).
[[nodiscard]] QByteArray addressOfHostPath(const QByteArray& hostPath);
}  // namespace DocumentOpener
