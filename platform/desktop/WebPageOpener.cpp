#include "WebPageOpener.h"

#include "platform/desktop/ProgramStarter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QProcess>

namespace {

// An opener that fails does so at once: it finds no browser. A failure later than this is the
// browser's own ending and says nothing about the page.
constexpr qint64 failureWindowMs = 15000;

}  // namespace

namespace WebPageOpener {

void open(const QUrl& url, FailureHandler failed) {
    ProgramStarter& starter = ProgramStarter::inUse();
    const QString program = starter.find(QStringLiteral("xdg-open"));
    if (program.isEmpty()) {
        // No opener of our own to watch: Qt's answer is all there is.
        if (!QDesktopServices::openUrl(url) && failed)
            failed();
        return;
    }
    // The process outlives this call; it is parented to the application so that nothing ends it
    // when the window that asked goes.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setStandardInputFile(QProcess::nullDevice());
    auto started = std::make_shared<QElapsedTimer>();
    auto reported = std::make_shared<bool>(false);
    const auto report = [failed, reported] {
        if (*reported)
            return;
        *reported = true;
        if (failed)
            failed();
    };
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, report](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         report();
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, report, started](int exitCode, QProcess::ExitStatus status) {
                         const bool failure = status != QProcess::NormalExit || exitCode != 0;
                         if (failure && started->elapsed() < failureWindowMs)
                             report();
                         process->deleteLater();
                     });
    started->start();
    starter.start(*process);
}

}  // namespace WebPageOpener
