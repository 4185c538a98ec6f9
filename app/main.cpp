#include "DesktopNames.h"
#include "app/CommandLine.h"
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
#include <cstdio>

namespace {

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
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
            case CommandLine::Request::Action::Start:
                break;
        }
    }
    // Made before the display is opened: a failure to open it must still reach Helpdoor.
    HelpShownNotice helpShown;

    WebEngineSetup::prepareBeforeApplication();
    AccessibilityBridge::prepareBeforeApplication();
    QApplication application(argc, argv);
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
