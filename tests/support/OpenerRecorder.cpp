#include "OpenerRecorder.h"

#include <QProcess>

OpenerRecorder::OpenerRecorder() {
    ProgramStarter::use(this);
}

OpenerRecorder::~OpenerRecorder() {
    ProgramStarter::use(nullptr);
}

QString OpenerRecorder::find(const QString& name) const {
    return name;  // every opener is "there"
}

bool OpenerRecorder::startDetached(const QString&, const QStringList& arguments) {
    addresses << (arguments.isEmpty() ? QByteArray() : arguments.first().toLatin1());
    return answer;
}

void OpenerRecorder::start(QProcess& process) {
    // Not started: to the page opener it is a browser that is still running.
    addresses << (process.arguments().isEmpty() ? QByteArray()
                                                : process.arguments().first().toLatin1());
}
