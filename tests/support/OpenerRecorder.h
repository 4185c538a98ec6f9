#pragma once

#include "platform/desktop/ProgramStarter.h"

#include <QByteArray>
#include <QList>

// While alive, the program's openers start nothing: the address each hands to the desktop's
// opener is recorded. A document's hand-over answers `answer` (true: the desktop took it); a web
// page's opener seems to run on, as a browser does.
class OpenerRecorder : public ProgramStarter {
public:
    OpenerRecorder();
    ~OpenerRecorder() override;
    OpenerRecorder(const OpenerRecorder&) = delete;
    OpenerRecorder& operator=(const OpenerRecorder&) = delete;

    QList<QByteArray> addresses;
    bool answer = true;

    [[nodiscard]] QString find(const QString& name) const override;
    [[nodiscard]] bool startDetached(const QString& program, const QStringList& arguments) override;
    void start(QProcess& process) override;
};
