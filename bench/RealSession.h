#pragma once

#include <QProcess>
#include <QString>
#include <optional>

// window_scan_bench's real-session mode: Foldertrek as a person meets it, in an X session of its
// own (Xvfb and openbox, started by real-session.sh beside this file). For each scan the program
// starts afresh, the path is typed into its path box (xdotool), and once the program is idle
// the Enter key starts the timing. The timing ends with the program's last work before a quiet
// second (ProgramActivity, sampled every millisecond: more use of the processor than the path
// box's blinking caret makes), with the caption showing the scanned path.
class RealSession {
public:
    // What one scan cost.
    struct Scan {
        double seconds = 0;            // from Enter to the program's last use of CPU
        double programCpuSeconds = 0;  // the program's user and system time meanwhile
        double xServerCpuSeconds = 0;  // the X server's
        double windowManagerCpuSeconds = 0;
        double peakBytes = 0;  // the program's VmHWM after the scan
    };

    // Starts the session; isRunning() says whether it came up (why not went to stderr).
    RealSession(const QString& program, const QString& workFolder);
    ~RealSession();
    RealSession(const RealSession&) = delete;
    RealSession& operator=(const RealSession&) = delete;

    [[nodiscard]] bool isRunning() const { return m_xServer > 0; }

    // Starts the program, types `typed` into its path box, presses Enter and waits until the
    // program is idle with the caption `finalCaption`. With a shot file, the screen is saved
    // there as PNG at the end. Nothing (after saying why) when a step failed.
    std::optional<Scan> scan(const QString& typed, const QString& finalCaption,
                             const QString& shotFile = {});

private:
    // Sends one command to the session script and returns its answer line.
    QString ask(const QString& command, int timeoutMs);
    [[nodiscard]] QString windowTitle(const QString& window) const;
    bool runTool(const QString& tool, const QStringList& arguments) const;

    QProcess m_script;
    QProcessEnvironment m_environment;  // DISPLAY and XAUTHORITY of the session
    qint64 m_xServer = 0;
    qint64 m_windowManager = 0;
};
