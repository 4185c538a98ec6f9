#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// The shell's "open" for a document: hands a file or folder to the desktop's default
// application. Never builds a command line; the path travels as a file URL.
namespace DocumentOpener {
// The text is a Windows path; a relative one (a bare name) is resolved against the program's
// current folder. False when the text names nothing that exists or the desktop refused it.
[[nodiscard]] bool open(const QString& target);

// The file URL of a host path, every byte outside the plain set percent-encoded, so that names
// that are not valid UTF-8 still reach the right file.
[[nodiscard]] QUrl urlOfHostPath(const QByteArray& hostPath);

// Tests catch the URL instead of starting an application; an empty function restores the desktop.
using Opener = std::function<bool(const QUrl&)>;
void setOpenerForTesting(Opener opener);
}  // namespace DocumentOpener
