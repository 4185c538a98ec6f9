// The host's error numbers in plain words, for the save messages.
#include "HostFileWriter.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("HostFileWriter", text);
}

}  // namespace

QString HostFileWriter::causeOfHostError(int hostError) {
    switch (hostError) {
        case ENOSPC:
            return tr("There is not enough space on the drive.");
        case EDQUOT:
            return tr("Your disk quota on the drive is used up.");
        case EACCES:
        case EPERM:
            return tr("Access is denied.");
        case ENOENT:
        case ENOTDIR:
            return tr("The path was not found: the folder does not exist.");
        case ENAMETOOLONG:
            return tr("The file name or the path is too long.");
        case EROFS:
            return tr("The drive is read-only.");
        case EIO:
            return tr("The drive reported an I/O error.");
        case EFBIG:
            return tr("The file is too large for the drive.");
        case ELOOP:
            return tr("The path leads through too many links.");
        case EBUSY:
        case ETXTBSY:
            return tr("The file is in use.");
        case ENOMEM:
            return tr("There is not enough memory.");
        case EMFILE:
        case ENFILE:
            return tr("Too many files are open.");
        case EEXIST:
            return tr("Another file of that name appeared while it was saved.");
        case EINVAL:
            return tr("The file name is not valid on this drive.");
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM:
        case ENOTCONN:
        case EHOSTDOWN:
        case EHOSTUNREACH:
        case ETIMEDOUT:
        case ESTALE:
            return tr("The drive is not available.");
        default:
            return QString::fromLocal8Bit(std::strerror(hostError)) + u'.';
    }
}
