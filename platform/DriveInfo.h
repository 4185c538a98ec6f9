#pragma once

#include "platform/DriveTable.h"

#include <QString>

// What the drive information dialog asks about a drive: its type number, as the system's
// GetDriveTypeA answers it, and its free and total space.
namespace DriveInfo {
// The system's drive type numbers.
namespace Type {
constexpr unsigned Unknown = 0;
constexpr unsigned NoRootDir = 1;  // the text is not a drive root, or names no drive
constexpr unsigned Removable = 2;
constexpr unsigned Fixed = 3;
constexpr unsigned Remote = 4;
constexpr unsigned CdRom = 5;
constexpr unsigned RamDisk = 6;
}  // namespace Type

// The type number of a root text, as the source in use answers it. The host's: only exactly "x:"
// or "x:\" (either case, "/" too) of a drive in the table is a root; every other text, and a
// letter that names no drive, gives NoRootDir. Another source may throw Failure.
[[nodiscard]] unsigned driveType(const QString& rootText);
// The type number of a drive in the table, by its file system and the kernel's removable flag.
[[nodiscard]] unsigned typeOf(const DriveTable::Drive& drive);

// A drive's space as its file system counts it. Blocks kept back for the system (root's
// reserve) are free but not available to the user, so used (total - free) and available need
// not add up to the total, just as df shows them.
struct Space {
    qint64 available = 0;  // bytes the user may still write
    qint64 free = 0;       // bytes the file system has free, the reserve included
    qint64 total = 0;
    [[nodiscard]] qint64 used() const { return total - free; }
};

// The space of a drive of the table, as the source in use answers it. Throws Failure 68 when the
// letter names no drive and 71 (disk not ready) when the drive cannot report its space (no medium,
// a server that is gone).
[[nodiscard]] Space space(QChar letter);

// The space of the file system that holds a host folder, as the host counts it. Throws Failure
// 71 (disk not ready) when the host cannot tell (no medium, a server that is gone).
[[nodiscard]] Space spaceOfHostFolder(const QByteArray& hostFolder);

// Where driveType() and space() take their answers. The base class is the host's: the drive
// table's file system and removable flag, and the file system's own figures. Another can be put
// in place (the tests show drives of types and sizes that no test drive has).
class Source {
public:
    virtual ~Source() = default;
    [[nodiscard]] virtual unsigned driveType(const QString& rootText) const;
    // The space of a drive of the table; throws Failure 71 as space() does.
    [[nodiscard]] virtual Space space(const DriveTable::Drive& drive) const;

    [[nodiscard]] static const Source& host();
};
// The source used from now on; nullptr for the host's. It must outlive its use.
void useSource(const Source* source);
}  // namespace DriveInfo
