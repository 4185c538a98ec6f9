#include "DesktopNames.h"
#include "app/BatchReport.h"
#include "app/CommandLine.h"
#include "app/DisplayOpening.h"
#include "app/HelpShownNotice.h"
#include "app/StartUp.h"
#include "common/ProgramEnd.h"
#include "common/ProgramTranslations.h"
#include "common/widgets/PaintThreads.h"
#include "common/widgets/ProgramAccessibility.h"
#include "common/widgets/ProgramIcons.h"
#include "help/WebEngineSetup.h"
#include "platform/HostItem.h"
#include "platform/MountWatch.h"
#include "platform/desktop/AccessibilityBridge.h"
#include "platform/desktop/DisplayConnection.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// The report without a window: QtCore alone, or for rich text the font system on Qt's platform
// without a display (the window's save names the font its box shows).
int writeReport(const CommandLine::Request& request, int argc, char** argv) {
    // Standard error carries the report's own messages only, not Qt's notes on its set-up.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    std::unique_ptr<QCoreApplication> application;
    if (request.format == ReportFormat::Format::RichText) {
        static char platform[] = "-platform";
        static char offscreen[] = "offscreen";
        static int fontArgc = 3;
        static char* fontArgv[] = {argv[0], platform, offscreen, nullptr};
        application = std::make_unique<QGuiApplication>(fontArgc, fontArgv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    ProgramTranslations::install();
    QCoreApplication::setApplicationName(QStringLiteral("Foldertrek"));
    return BatchReport::run(request);
}

}  // namespace

int main(int argc, char** argv) {
    // The argument text is taken before QApplication removes the options it knows.
    const QString argumentText = StartUp::argumentText(argc, argv);
    const bool helpOnly = StartUp::isHelpOnly(argumentText);
    // Help and version need no display, so the command line is read before Qt opens one.
    CommandLine::Request request;
    if (!helpOnly) {
        request = CommandLine::read(argc, argv);
        switch (request.action) {
            case CommandLine::Request::Action::PrintHelp:
                print(stdout, CommandLine::helpText());
                return 0;
            case CommandLine::Request::Action::PrintVersion:
                print(stdout, CommandLine::versionText());
                return 0;
            case CommandLine::Request::Action::UsageError:
                print(stderr, QStringLiteral("foldertrek: ") + request.error + u'\n' +
                                  CommandLine::helpText());
                return CommandLine::usageErrorStatus;
            case CommandLine::Request::Action::Report:
                return writeReport(request, argc, argv);
            case CommandLine::Request::Action::Start:
                break;
        }
    }
    // Made before the display is opened: a failure to open it must still reach Helpdoor.
    HelpShownNotice helpShown;

    WebEngineSetup::prepareBeforeApplication();
    AccessibilityBridge::prepareBeforeApplication();
    std::optional<DisplayOpening> opening(std::in_place);
    QApplication application(argc, argv);
    opening.reset();
    // Before anything paints or scans: Qt's painting gets the threads it waits on while the
    // host still has threads to give.
    PaintThreads::prepare();
    ProgramAccessibility::install();
    ProgramTranslations::install();
    // Drives plugged in or taken out while the program runs come and go in the drive table.
    const MountWatch mountWatch;
    QApplication::setApplicationName(QStringLiteral("Foldertrek"));
    // The desktop knows the program by this name (menu entry, icon, task bar grouping).
    QGuiApplication::setDesktopFileName(QString::fromLatin1(DesktopNames::program));
    QApplication::setWindowIcon(ProgramIcons::program());
    // The windows leave the screen as the program ends, even while a thread still waits on a
    // drive that does not answer.
    ProgramEnd::setLastStep(DisplayConnection::closeForEnd);
    QString folder;
    if (!request.folder.isEmpty())
        folder = CommandLine::pathBoxText(request.folder, HostItem::workingFolder(),
                                          &HostItem::homeFolder);
    StartUp::Main(argumentText, folder);
    if (helpOnly)
        helpShown.tellShown();
    return QApplication::exec();
}
