#include "SafeFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString failed(const QString& fileName, const QString& reason) {
    return QCoreApplication::translate("SafeFileWriter",
                                       "The file \"%1\" could not be written: %2.")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

}  // namespace

QString SafeFileWriter::write(const QString& fileName, const QByteArray& bytes) {
    if (fileName.isEmpty()) {
        return QCoreApplication::translate("SafeFileWriter", "No file name was given.");
    }
    const QFileInfo target(fileName);
    if (target.isDir()) {
        return failed(fileName, QCoreApplication::translate("SafeFileWriter", "it is a folder"));
    }
    if (!target.absoluteDir().exists()) {
        return failed(fileName,
                      QCoreApplication::translate("SafeFileWriter", "its folder does not exist"));
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return failed(fileName, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failed(fileName, reason);
    }
    if (!file.commit())
        return failed(fileName, file.errorString());
    return {};
}
