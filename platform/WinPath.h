#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>

// Windows path grammar over the host file system:
//   X:\a\b  absolute            X:a  relative to drive X's current folder
//   \a      from the current drive's root
//   a\b     relative to the current folder
// "." and ".." are resolved lexically, runs of separators count as one, "/" is a separator too,
// drive letters are case-insensitive and everything after them is case-sensitive.
// A text that begins with "/" or "~", or a file:// address, is a host path instead (see
// WinPath::hostPathOfText).
struct ResolvedPath {
    QChar drive;        // upper case
    QStringList names;  // displayed names from the drive root down; empty for the root

    // Canonical spelling: "C:\" for a root, "C:\a\b" otherwise (single backslashes, no trailing
    // one).
    [[nodiscard]] QString windowsPath() const;
    // The host path: the drive's host folder joined with the names turned back into host bytes.
    [[nodiscard]] QByteArray hostPath() const;
    [[nodiscard]] bool isRoot() const { return names.isEmpty(); }
    // The last name, or the root's canonical spelling for a root.
    [[nodiscard]] QString name() const;
    [[nodiscard]] ResolvedPath parent() const;  // the root's parent is the root
    [[nodiscard]] ResolvedPath child(const QString& name) const;
};

namespace WinPath {
// A text that begins with "/" or "~" names a host path, as a Linux user types it: "/usr/doc",
// "~" and "~/x" in the user's home folder, "~name/x" in that user's. Its bytes (the names through
// HostNames::fromPathText, "/" the only separator); nothing for any other text, and for "~name"
// when there is no such user (that text is a relative name, as on Windows).
// A file address of this computer ("file:///usr/share/doc", "file://localhost/srv") names a
// host path too: its path, percent-decoded byte for byte.
[[nodiscard]] std::optional<QByteArray> hostPathOfText(const QString& text);
// The host path of a file address alone; nothing for any other text, another computer's
// address, and one whose path holds a NUL byte.
[[nodiscard]] std::optional<QByteArray> hostPathOfFileAddress(const QString& text);
// The Windows spelling of such a text ("/usr/doc" gives "C:\usr\doc"); any other text, and one
// whose host path no drive holds, as it stands.
[[nodiscard]] QString windowsFormOf(const QString& text);

// Resolves against the program's current drive and folders (CurrentFolder). Throws Failure:
// 75 when the text names a drive letter that has no drive, 76 for an empty text, a text that is
// not a path (a colon in the wrong place, a NUL character), a name too long for the host, or a
// host path that no drive holds.
[[nodiscard]] ResolvedPath resolve(const QString& text);

// The Windows path of a host path, by the drive whose root holds it; empty when no drive does.
// The host path must be absolute; "." and ".." in it are taken lexically.
[[nodiscard]] QString fromHost(const QByteArray& hostPath);
// The same as a resolved path; nothing when no drive holds the host path.
[[nodiscard]] std::optional<ResolvedPath> pathFromHost(const QByteArray& hostPath);
}  // namespace WinPath
