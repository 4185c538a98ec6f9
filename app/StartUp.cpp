#include "StartUp.h"

#include "app/ScanWindows.h"
#include "app/frmMDI.h"
#include "app/frmSplash.h"
#include "help/frmWebHelp.h"
#include "scan/frmMain.h"

#include <QCoreApplication>
#include <QStringList>

namespace StartUp {

QString argumentText(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments.join(' ');
}

bool isHelpOnly(const QString& argumentText) {
    return argumentText == QStringLiteral("/h");
}

void Main(const QString& argumentText, const QString& folder) {
    if (isHelpOnly(argumentText)) {
        // Help alone that cannot open leaves no window to wait for.
        if (frmWebHelp::showHelp() == nullptr)
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
        return;
    }
    frmSplash* splash = frmSplash::load();
    if (!folder.isEmpty()) {
        // As if the user had typed it and pressed Enter: the path check runs, the caption
        // follows, and the scan starts once the event loop turns.
        frmMain* primary = frmMDI::instance()->scanWindows().primary();
        primary->writePathBox(folder);
        primary->setCaption(folder);
        QMetaObject::invokeMethod(primary, &frmMain::scanAsEnterWould, Qt::QueuedConnection);
    }
    splash->show();
}

}  // namespace StartUp
