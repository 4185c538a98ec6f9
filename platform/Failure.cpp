#include "Failure.h"

#include <cerrno>

#include <utility>

Failure::Failure(int number, QString description, QString source)
    : m_number(number), m_description(std::move(description)), m_source(std::move(source)) {
    m_what =
        (QStringLiteral("Error %1: %2 (%3)").arg(m_number).arg(m_description, m_source)).toUtf8();
}

Failure Failure::fromNumber(int number) {
    return Failure(number, standardDescription(number));
}

QString Failure::standardDescription(int number) {
    // The run-time's own wording, so that a number the program shows reads as users know it.
    switch (number) {
        case 3:
            return QStringLiteral("Return without GoSub");
        case 5:
            return QStringLiteral("Invalid procedure call or argument");
        case 6:
            return QStringLiteral("Overflow");
        case 7:
            return QStringLiteral("Out of memory");
        case 9:
            return QStringLiteral("Subscript out of range");
        case 11:
            return QStringLiteral("Division by zero");
        case 13:
            return QStringLiteral("Type mismatch");
        case 52:
            return QStringLiteral("Bad file name or number");
        case 53:
            return QStringLiteral("File not found");
        case 54:
            return QStringLiteral("Bad file mode");
        case 55:
            return QStringLiteral("File already open");
        case 57:
            return QStringLiteral("Device I/O error");
        case 58:
            return QStringLiteral("File already exists");
        case 61:
            return QStringLiteral("Disk full");
        case 62:
            return QStringLiteral("Input past end of file");
        case 67:
            return QStringLiteral("Too many files");
        case 68:
            return QStringLiteral("Device unavailable");
        case ErrorNumber::DriveNotAnswering:
            return QStringLiteral("Drive not answering");
        case 70:
            return QStringLiteral("Permission denied");
        case 71:
            return QStringLiteral("Disk not ready");
        case 74:
            return QStringLiteral("Can't rename with different drive");
        case 75:
            return QStringLiteral("Path/File access error");
        case 76:
            return QStringLiteral("Path not found");
        case 91:
            return QStringLiteral("Object variable or With block variable not set");
        case 424:
            return QStringLiteral("Object required");
        case 429:
            return QStringLiteral("ActiveX component can't create object");
        case 35601:
            return QStringLiteral("Element not found");
        case 35602:
            return QStringLiteral("Key is not unique in collection");
        case 35603:
            return QStringLiteral("Invalid key");
        default:
            return QStringLiteral("Application-defined or object-defined error");
    }
}

QString Failure::defaultSource() {
    return QStringLiteral("Foldertrek");
}

const char* Failure::what() const noexcept {
    return m_what.constData();
}

Failure Failure::fromHostError(int hostError) {
    switch (hostError) {
        case EACCES:
        case EPERM:
            return fromNumber(ErrorNumber::PermissionDenied);
        case ENOENT:
        case ENOTDIR:
        case ELOOP:
        case ENAMETOOLONG:
            return fromNumber(ErrorNumber::PathNotFound);
        case ENOMEDIUM:
            return fromNumber(ErrorNumber::DiskNotReady);
        case ENXIO:
        case ENODEV:
        case ENOTCONN:
        case EHOSTDOWN:
        case EHOSTUNREACH:
        case ETIMEDOUT:
        case ESTALE:
            return fromNumber(ErrorNumber::DeviceUnavailable);
        case EMFILE:
        case ENFILE:
            return fromNumber(ErrorNumber::TooManyFiles);
        case ENOMEM:
            return fromNumber(ErrorNumber::OutOfMemory);
        default:
            return fromNumber(ErrorNumber::DeviceIoError);
    }
}
