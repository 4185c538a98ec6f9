#include "StartUp.h"

#include "app/frmSplash.h"
#include "help/frmWebHelp.h"

#include <QStringList>

namespace StartUp {

QString argumentText(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments.join(' ');
}

void Main(const QString& argumentText) {
    if (argumentText == QStringLiteral("/h")) {
        frmWebHelp::showHelp();
        return;
    }
    frmSplash* splash = frmSplash::load();
    splash->show();
}

}  // namespace StartUp
