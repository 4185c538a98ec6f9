#include "modDriveType.h"

#include "platform/DriveInfo.h"
#include "platform/Failure.h"

#include <QCoreApplication>

#include <new>

namespace {

QString failureText(int number, const QString& source, const QString& description) {
    return QCoreApplication::translate(
               "modDriveType",
               "An unexpected error has occured\nNumber: %1\nSource: %2\nDescription: %3")
        .arg(number)
        .arg(source, description);
}

}  // namespace

namespace modDriveType {

QString DriveTypeText(const QString& root) {
    unsigned type = 0;
    try {
        type = DriveInfo::driveType(root);
    } catch (const Failure& failure) {
        return failureText(failure.number(), failure.source(), failure.description());
    } catch (const std::bad_alloc&) {
        return failureText(7, Failure::defaultSource(), Failure::standardDescription(7));
    } catch (const std::exception& error) {
        // Anything else the platform throws is told as the run-time's internal error.
        return failureText(51, Failure::defaultSource(), QString::fromLocal8Bit(error.what()));
    }
    switch (type) {
        case DriveInfo::Type::CdRom:
            return QCoreApplication::translate("modDriveType", "CD-ROM");
        case DriveInfo::Type::Fixed:
            return QCoreApplication::translate("modDriveType", "Fixed Drive");
        case DriveInfo::Type::RamDisk:
            return QCoreApplication::translate("modDriveType", "Ram Disk");
        case DriveInfo::Type::Remote:
            return QCoreApplication::translate("modDriveType", "Remote Drive");
        case DriveInfo::Type::Removable:
            return QCoreApplication::translate("modDriveType", "Removable Drive");
        case DriveInfo::Type::NoRootDir:
            return QCoreApplication::translate("modDriveType", "Hard Drive");
        default:
            return QCoreApplication::translate("modDriveType", "Unable to detect\n") +
                   QString::number(type);
    }
}

}  // namespace modDriveType
