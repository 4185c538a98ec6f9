#include "DriveInfo.h"

#include "platform/Failure.h"

#include <atomic>

namespace {

std::atomic<const DriveInfo::Source*> sourceInUse{nullptr};

const DriveInfo::Source& source() {
    const DriveInfo::Source* given = sourceInUse.load(std::memory_order_acquire);
    return given ? *given : DriveInfo::Source::host();
}

bool isDriveLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

}  // namespace

namespace DriveInfo {

unsigned typeOf(const DriveTable::Drive& drive) {
    const QString& type = drive.fsType;
    if (type == u"tmpfs" || type == u"ramfs")
        return Type::RamDisk;
    if (DriveTable::isNetworkFileSystem(type))
        return Type::Remote;
    if (type == u"iso9660" || type == u"udf")
        return Type::CdRom;
    if (drive.removable)
        return Type::Removable;
    return Type::Fixed;
}

unsigned driveType(const QString& rootText) {
    return source().driveType(rootText);
}

unsigned Source::driveType(const QString& rootText) const {
    const bool rootSpelling =
        (rootText.size() == 2 ||
         (rootText.size() == 3 && (rootText.at(2) == u'\\' || rootText.at(2) == u'/'))) &&
        isDriveLetter(rootText.at(0)) && rootText.at(1) == u':';
    if (!rootSpelling)
        return Type::NoRootDir;
    const DriveTable::Drive* drive = DriveTable::current().find(rootText.at(0));
    if (drive == nullptr)
        return Type::NoRootDir;
    return typeOf(*drive);
}

Space space(QChar letter) {
    const DriveTable::Drive* drive = DriveTable::current().find(letter);
    if (drive == nullptr)
        throw Failure::fromNumber(ErrorNumber::DeviceUnavailable);
    return source().space(*drive);
}

Space Source::space(const DriveTable::Drive& drive) const {
    return spaceOfHostFolder(drive.hostRootPath());
}

const Source& Source::host() {
    static const Source source;
    return source;
}

void useSource(const Source* source) {
    sourceInUse.store(source, std::memory_order_release);
}

}  // namespace DriveInfo
