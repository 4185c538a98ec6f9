#include "ProgramStarter.h"

#include <QProcess>
#include <QStandardPaths>
#include <atomic>

namespace {
std::atomic<ProgramStarter*> starterInUse{nullptr};
}  // namespace

QString ProgramStarter::find(const QString& name) const {
    return QStandardPaths::findExecutable(name);
}

bool ProgramStarter::startDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

void ProgramStarter::start(QProcess& process) {
    process.start();
}

ProgramStarter& ProgramStarter::host() {
    static ProgramStarter starter;
    return starter;
}

ProgramStarter& ProgramStarter::inUse() {
    ProgramStarter* starter = starterInUse.load(std::memory_order_acquire);
    return starter ? *starter : host();
}

void ProgramStarter::use(ProgramStarter* starter) {
    starterInUse.store(starter, std::memory_order_release);
}
