#include "CurrentFolder.h"

#include "platform/DriveTable.h"
#include "platform/Failure.h"
#include "platform/HostItem.h"

#include <QHash>
#include <cerrno>

namespace {

struct State {
    bool started = false;
    QChar drive;
    QHash<QChar, ResolvedPath> folders;  // drives that are not at their root
};

State& state() {
    static State instance;
    return instance;
}

State& started() {
    State& s = state();
    if (s.started) {
        // The drive that held the current folder went (unplugged, unmounted): the current
        // folder falls back to C:\, so that no later text is resolved against a drive that is
        // not there. The other drives' folders stay for when they come back.
        if (s.drive != u'C' && DriveTable::current().find(s.drive) == nullptr) {
            s.folders.remove(s.drive);
            s.drive = u'C';
        }
        return s;
    }
    s.started = true;
    s.folders.clear();
    s.drive = u'C';
    const std::optional<ResolvedPath> here = WinPath::pathFromHost(HostItem::workingFolder());
    if (here) {
        s.drive = here->drive;
        if (!here->isRoot())
            s.folders.insert(here->drive, *here);
    }
    return s;
}

// The failure number of a host error met while entering a folder: a folder the user may not
// enter counts as one that is not there.
int numberOfHostError(int error) {
    const int number = Failure::fromHostError(error).number();
    return number == ErrorNumber::PermissionDenied ? ErrorNumber::PathNotFound : number;
}

class HostEntryCheck : public CurrentFolder::EntryCheck {
public:
    [[nodiscard]] int failureNumber(const ResolvedPath& folder) const override {
        const QByteArray host = folder.hostPath();
        if (host.isEmpty())
            return ErrorNumber::PathFileAccessError;
        const HostItem::Facts item = HostItem::followed(host);
        if (item.error != 0)
            return numberOfHostError(item.error);
        if (item.kind != HostItem::Kind::Folder)
            return ErrorNumber::PathNotFound;
        if (const int error = HostItem::entryError(host); error != 0)
            return numberOfHostError(error);
        return 0;
    }
};

}  // namespace

namespace CurrentFolder {

QChar drive() {
    return started().drive;
}

ResolvedPath pathOf(QChar drive) {
    const QChar letter = drive.toUpper();
    const State& s = started();
    const auto found = s.folders.constFind(letter);
    if (found != s.folders.cend())
        return found.value();
    ResolvedPath root;
    root.drive = letter;
    return root;
}

QString folderOf(QChar drive) {
    return pathOf(drive).windowsPath();
}

QString folder() {
    return folderOf(drive());
}

void change(const QString& text, const EntryCheck& entry) {
    const ResolvedPath target = targetOf(text);
    check(target, entry);
    changeTo(target);
}

ResolvedPath targetOf(const QString& text) {
    return WinPath::resolve(text);
}

void check(const ResolvedPath& target, const EntryCheck& entry) {
    if (const int number = entry.failureNumber(target); number != 0)
        throw Failure::fromNumber(number);
}

void changeTo(const ResolvedPath& target) {
    State& s = started();
    if (target.isRoot())
        s.folders.remove(target.drive);
    else
        s.folders.insert(target.drive, target);
    s.drive = target.drive;
}

const EntryCheck& hostEntryCheck() {
    static const HostEntryCheck check;
    return check;
}

void reset() {
    State& s = state();
    s.started = false;
    s.folders.clear();
}

}  // namespace CurrentFolder
