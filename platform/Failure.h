#pragma once

#include <QString>
#include <exception>

// Error numbers the program tells apart; each failure carries one of them.
namespace ErrorNumber {
constexpr int InvalidArgument = 5;
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int FileNotFound = 53;
constexpr int DeviceIoError = 57;
constexpr int TooManyFiles = 67;
constexpr int DeviceUnavailable = 68;
constexpr int PermissionDenied = 70;
constexpr int DiskNotReady = 71;
constexpr int PathFileAccessError = 75;  // the program takes it for a drive that does not exist
constexpr int PathNotFound = 76;
constexpr int ElementNotFound = 35601;  // a tree node's parent key is missing
// Not one of the old program's: a drive that has stopped answering (DriveHealth), told in words.
constexpr int DriveNotAnswering = 10068;
}  // namespace ErrorNumber

// A failure as the program reports it: number, description and source. Thrown by the platform
// layer and the scan core; each handler catches it and picks its message by number.
class Failure : public std::exception {
public:
    Failure(int number, QString description, QString source = defaultSource());

    // A failure with the standard description of its number.
    [[nodiscard]] static Failure fromNumber(int number);
    [[nodiscard]] static QString standardDescription(int number);
    // The failure the program reports for a host error (an errno value) met on a file or folder.
    [[nodiscard]] static Failure fromHostError(int hostError);
    [[nodiscard]] static QString defaultSource();

    [[nodiscard]] int number() const { return m_number; }
    [[nodiscard]] const QString& description() const { return m_description; }
    [[nodiscard]] const QString& source() const { return m_source; }
    const char* what() const noexcept override;

private:
    int m_number;
    QString m_description;
    QString m_source;
    QByteArray m_what;
};
