#include "DriveTexts.h"

#include <QCoreApplication>

namespace DriveTexts {

QString waiting() {
    return QCoreApplication::translate("DriveTexts", "Waiting for the drive… (Esc to stop)");
}

QString notAnswering(const QString& windowsPath) {
    return QCoreApplication::translate("DriveTexts", "The drive that holds %1 is not answering.")
        .arg(windowsPath);
}

}  // namespace DriveTexts
