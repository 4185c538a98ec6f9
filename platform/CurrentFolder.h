#pragma once

#include <QChar>
#include <QString>

#include "platform/WinPath.h"

// The program's Windows-style current folder: a current drive plus a current folder per drive.
// Relative path texts resolve against it. It is program-wide and never touches the process's own
// working directory.
namespace CurrentFolder {
// The current drive letter (upper case).
[[nodiscard]] QChar drive();
// The current folder of a drive as a canonical Windows path; the drive's root until changed.
[[nodiscard]] QString folderOf(QChar drive);
// The current drive's current folder.
[[nodiscard]] QString folder();
// The current folder of a drive, resolved (what relative texts on that drive start from).
[[nodiscard]] ResolvedPath pathOf(QChar drive);

// Whether a folder may become the current folder. change() and check() ask the host's check
// unless given another (the tests give one that fails where they say).
class EntryCheck {
public:
    virtual ~EntryCheck() = default;
    // 0 when the folder may be entered, else the failure number change() throws.
    [[nodiscard]] virtual int failureNumber(const ResolvedPath& folder) const = 0;
};
// The host's check: the folder exists, is a folder (links followed) and may be entered.
[[nodiscard]] const EntryCheck& hostEntryCheck();

// Makes the folder a text names the current folder, and its drive the current drive.
// Throws Failure: 75 for a drive that does not exist; 76 for an empty text, a missing folder,
// a file, or a folder the user may not enter; other numbers for device failures (57 I/O error,
// 68 device unavailable, 71 no medium). May wait on a drive: it is the three steps below, of
// which a window runs only the check off its own thread.
void change(const QString& text, const EntryCheck& entry = hostEntryCheck());

// The steps of change(). targetOf resolves the text; check tests the folder on its drive, on
// any thread, and may wait on it (75, 76 and the others); changeTo makes it current.
[[nodiscard]] ResolvedPath targetOf(const QString& text);
void check(const ResolvedPath& target, const EntryCheck& entry = hostEntryCheck());
void changeTo(const ResolvedPath& target);

// Back to the start state: the drive and folder that hold the process's working directory
// (worked out again on next use, against the drive table then in use; C:\ when no drive holds
// it). Every other drive is back at its root.
void reset();
}  // namespace CurrentFolder
