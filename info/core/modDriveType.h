#pragma once

#include <QString>
#include <functional>

// The drive information dialog's drive-type text.
namespace modDriveType {
// "Fixed Drive", "CD-ROM", "Ram Disk", "Remote Drive", "Removable Drive", "Hard Drive" (the
// system rejected the text as a root), or "Unable to detect" and the number for any other type.
// A failure while asking gives the short unexpected-error text instead; it never throws.
[[nodiscard]] QString DriveTypeText(const QString& root);

// Where the type number comes from (the system's drive type of a root text). Tests replace it;
// an empty function goes back to the platform's answer. The source may throw Failure.
using TypeSource = std::function<unsigned(const QString&)>;
void setTypeSourceForTesting(TypeSource source);
}  // namespace modDriveType
