#include "RealSession.h"

#include "BenchSupport.h"
#include "ProgramActivity.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <cstdio>

namespace {

constexpr int sampleMicroseconds = 1000;
constexpr double quietSeconds = 1.0;
// How long the program may sit idle without showing the scanned path before the scan counts
// as failed (a message box, say).
constexpr double giveUpIdleSeconds = 15.0;
constexpr double giveUpSeconds = 1800.0;

// The user and system time of the session's other processes, to see where the time goes.
struct Others {
    qint64 xServer = 0;
    qint64 windowManager = 0;
};

}  // namespace

RealSession::RealSession(const QString& program, const QString& workFolder) {
    QDir().mkpath(workFolder);
    m_script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_script.start(QStringLiteral("bash"),
                   {QStringLiteral(FOLDERTREK_BENCH_DIR "/real-session.sh"), program, workFolder});
    const QString answer = ask(QString(), 120000);
    const QStringList words = answer.split(' ');
    if (words.size() != 5 || words[0] != QLatin1String("session")) {
        std::fprintf(stderr, "the X session did not start: %s\n", qPrintable(answer));
        return;
    }
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("DISPLAY"), words[1]);
    m_environment.insert(QStringLiteral("XAUTHORITY"), words[2]);
    m_xServer = words[3].toLongLong();
    m_windowManager = words[4].toLongLong();
}

RealSession::~RealSession() {
    // The script ends the session when its input ends.
    m_script.closeWriteChannel();
    if (!m_script.waitForFinished(60000))
        m_script.kill();
}

QString RealSession::ask(const QString& command, int timeoutMs) {
    if (!command.isEmpty())
        m_script.write(command.toUtf8() + '\n');
    QElapsedTimer clock;
    clock.start();
    while (!m_script.canReadLine()) {
        if (m_script.state() == QProcess::NotRunning || clock.elapsed() > timeoutMs)
            return QStringLiteral("(no answer)");
        m_script.waitForReadyRead(100);
    }
    return QString::fromUtf8(m_script.readLine()).trimmed();
}

bool RealSession::runTool(const QString& tool, const QStringList& arguments) const {
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(tool, arguments);
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

QString RealSession::windowTitle(const QString& window) const {
    QProcess xdotool;
    xdotool.setProcessEnvironment(m_environment);
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window});
    xdotool.waitForFinished(30000);
    return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

std::optional<RealSession::Scan> RealSession::scan(const QString& typed,
                                                   const QString& finalCaption,
                                                   const QString& shotFile) {
    const QStringList ready = ask(QStringLiteral("open ") + typed, 300000).split(' ');
    if (ready.size() != 3 || ready[0] != QLatin1String("ready")) {
        std::fprintf(stderr, "%s\n", qPrintable(ready.join(' ')));
        return std::nullopt;
    }
    const qint64 program = ready[1].toLongLong();
    const QString frame = ready[2];
    const auto close = [this] { ask(QStringLiteral("close"), 60000); };

    // Start-up and typing are done once the program has been idle for a while.
    QElapsedTimer clock;
    clock.start();
    ProgramActivity startUp(program);
    while (clock.nsecsElapsed() - startUp.lastWorkNs() < 500'000'000 && clock.elapsed() < 60000) {
        QThread::usleep(sampleMicroseconds);
        startUp.sample(clock.nsecsElapsed());
    }

    const Others before{BenchSupport::cpuTicks(m_xServer), BenchSupport::cpuTicks(m_windowManager)};
    const qint64 programBefore = BenchSupport::cpuTicks(program);
    // The clock starts before xdotool does, so its own start counts against the program.
    QProcess enter;
    enter.setProcessEnvironment(m_environment);
    clock.start();
    enter.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    ProgramActivity activity(program);
    bool finished = false;
    while (!finished) {
        QThread::usleep(sampleMicroseconds);
        const qint64 elapsed = clock.nsecsElapsed();
        if (!activity.sample(elapsed)) {
            std::fprintf(stderr, "the program ended during the scan\n");
            return std::nullopt;
        }
        const double idle = (elapsed - activity.lastWorkNs()) / 1e9;
        if (idle < quietSeconds)
            continue;
        // Idle: finished when the caption shows the scanned path.
        if (windowTitle(frame) == finalCaption) {
            finished = true;
        } else if (idle > giveUpIdleSeconds || elapsed / 1e9 > giveUpSeconds) {
            std::fprintf(stderr, "the program is idle with the caption \"%s\", not \"%s\"\n",
                         qPrintable(windowTitle(frame)), qPrintable(finalCaption));
            close();
            return std::nullopt;
        } else {
            QThread::msleep(50);
        }
    }
    enter.waitForFinished(30000);

    Scan scan;
    scan.seconds = activity.lastWorkNs() / 1e9;
    scan.programCpuSeconds = BenchSupport::secondsOfTicks(activity.ticks() - programBefore);
    scan.xServerCpuSeconds =
        BenchSupport::secondsOfTicks(BenchSupport::cpuTicks(m_xServer) - before.xServer);
    scan.windowManagerCpuSeconds = BenchSupport::secondsOfTicks(
        BenchSupport::cpuTicks(m_windowManager) - before.windowManager);
    scan.peakBytes = double(BenchSupport::peakMemoryBytes(program));
    if (!shotFile.isEmpty()) {
        QDir().mkpath(QFileInfo(shotFile).absolutePath());
        runTool(QStringLiteral("import"),
                {QStringLiteral("-window"), QStringLiteral("root"), shotFile});
    }
    close();
    return scan;
}
