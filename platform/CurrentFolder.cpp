#include "CurrentFolder.h"

#include "platform/DriveTable.h"
#include "platform/Failure.h"
#include "platform/FaultInjection.h"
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
    if (s.started)
        return s;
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

void change(const QString& text) {
    const ResolvedPath target = WinPath::resolve(text);
    if (FaultInjection::any()) {
        if (const std::optional<int> fault =
                FaultInjection::folderChangeFault(target.windowsPath()))
            throw Failure::fromNumber(*fault);
    }
    const QByteArray host = target.hostPath();
    if (host.isEmpty())
        throw Failure::fromNumber(ErrorNumber::PathFileAccessError);
    const HostItem::Facts item = HostItem::followed(host);
    if (item.error != 0)
        throw Failure::fromNumber(numberOfHostError(item.error));
    if (item.kind != HostItem::Kind::Folder)
        throw Failure::fromNumber(ErrorNumber::PathNotFound);
    if (const int error = HostItem::entryError(host); error != 0)
        throw Failure::fromNumber(numberOfHostError(error));

    State& s = started();
    if (target.isRoot())
        s.folders.remove(target.drive);
    else
        s.folders.insert(target.drive, target);
    s.drive = target.drive;
}

void reset() {
    State& s = state();
    s.started = false;
    s.folders.clear();
}

}  // namespace CurrentFolder
