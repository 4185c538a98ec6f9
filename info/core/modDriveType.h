#pragma once

#include <QString>

// The drive information dialog's drive-type text.
namespace modDriveType {
// "Fixed Drive", "CD-ROM", "Ram Disk", "Remote Drive", "Removable Drive", "Hard Drive" (the
// system rejected the text as a root), or "Unable to detect" and the number for any other type.
// The number is DriveInfo::driveType's. A failure while asking gives the short unexpected-error
// text instead; it never throws.
[[nodiscard]] QString DriveTypeText(const QString& root);
}  // namespace modDriveType
