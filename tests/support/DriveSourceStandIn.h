#pragma once

#include "platform/DriveInfo.h"

#include <functional>

// While alive, drive types and space come from here: from `typeFor` and `spaceFor` where set, from
// the host where not. Either may throw Failure, as a drive that cannot answer does.
class DriveSourceStandIn : public DriveInfo::Source {
public:
    DriveSourceStandIn() { DriveInfo::useSource(this); }
    ~DriveSourceStandIn() override { DriveInfo::useSource(nullptr); }
    DriveSourceStandIn(const DriveSourceStandIn&) = delete;
    DriveSourceStandIn& operator=(const DriveSourceStandIn&) = delete;

    std::function<unsigned(const QString& rootText)> typeFor;
    std::function<DriveInfo::Space(const DriveTable::Drive&)> spaceFor;

    [[nodiscard]] unsigned driveType(const QString& rootText) const override {
        return typeFor ? typeFor(rootText) : Source::driveType(rootText);
    }
    [[nodiscard]] DriveInfo::Space space(const DriveTable::Drive& drive) const override {
        return spaceFor ? spaceFor(drive) : Source::space(drive);
    }
};
