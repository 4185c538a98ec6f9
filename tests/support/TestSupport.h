#pragma once

#include "common/ProgramEnd.h"

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// Points the settings store at a temporary folder for the life of the object, so that no test
// reads or writes the user's real settings. Keep one alive for the whole test program (a member
// of the test class; window tests have WindowTest's) and call clear() where a test needs an empty
// store.
class SettingsSandbox {
public:
    SettingsSandbox();
    ~SettingsSandbox();
    void clear();  // removes every stored value and reloads what depends on the store
    [[nodiscard]] QString folder() const { return m_dir.path(); }
    // Writes a raw value in the "Foldertrek" section (or another section: "Drives/D").
    void setRaw(const QString& key, const QString& value);
    [[nodiscard]] QString readRaw(const QString& key) const;  // empty when absent

private:
    QTemporaryDir m_dir;
};

// Replaces "end the program at once" with a counter while alive.
class ProgramEndRecorder : public ProgramEnd::Ending {
public:
    ProgramEndRecorder();
    ~ProgramEndRecorder() override;
    ProgramEndRecorder(const ProgramEndRecorder&) = delete;
    ProgramEndRecorder& operator=(const ProgramEndRecorder&) = delete;
    [[nodiscard]] int count() const { return m_count; }
    void end() override { ++m_count; }

private:
    int m_count = 0;
};

// True when the process runs as root, where file permissions do not stop reads.
[[nodiscard]] bool runningAsRoot();

// Turns the event loop until no question to a drive waits for its answer (DriveAsk); false when
// some still waits after the time.
[[nodiscard]] bool answersArrived(int timeoutMs = 10000);

// The threads this process has now, as the host counts them (/proc/self/task): threads that
// ended are gone from it at once, joined or not. -1 where the host does not tell.
[[nodiscard]] int threadsOfThisProcess();

// This process's environment with no display to open, for a program started from a test: what
// needs a display fails on the X11 platform, as on a server.
[[nodiscard]] QProcessEnvironment environmentWithoutDisplay();
