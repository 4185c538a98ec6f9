#include "ProgramIcons.h"

#include "DesktopNames.h"

namespace ProgramIcons {

QIcon program() {
    return QIcon::fromTheme(QString::fromLatin1(DesktopNames::program),
                            QIcon(QStringLiteral(":/app/icons/foldertrek.svg")));
}

QIcon help() {
    return QIcon::fromTheme(QString::fromLatin1(DesktopNames::help),
                            QIcon(QStringLiteral(":/help/icons/webhelp.svg")));
}

}  // namespace ProgramIcons
