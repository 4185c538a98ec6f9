#pragma once

#include <QString>
#include <QStringList>

class QProcess;

// Finds and starts the desktop's helper programs (the opener of documents and web pages). The
// base class is the host's: programs come from PATH and run as processes of their own. The
// openers go through the starter in use, which is the host's unless the program put another in
// place (the tests put one that notes what would have been started).
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;

    // The full path of a program on PATH; empty when there is none.
    [[nodiscard]] virtual QString find(const QString& name) const;
    // Starts a program that is not watched; false when it could not be started.
    [[nodiscard]] virtual bool startDetached(const QString& program, const QStringList& arguments);
    // Starts a process whose program and arguments are set, watched through its signals.
    virtual void start(QProcess& process);

    [[nodiscard]] static ProgramStarter& host();
    // The starter the openers use.
    [[nodiscard]] static ProgramStarter& inUse();
    // The starter used from now on; nullptr for the host's. It must outlive its use.
    static void use(ProgramStarter* starter);
};
