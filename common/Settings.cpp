#include "Settings.h"

#include <QSettings>

namespace {

const QString section = QStringLiteral("Foldertrek/");
const QString drivesSection = QStringLiteral("Drives");

// Built-in addresses; the store may override them.
const QString defaultHelpHome = QStringLiteral("foldertrek-help://home");
const QString defaultMakerHome = QStringLiteral("https://varelin.example");

// The longest path the program takes (the longest Windows path); a longer "Last" counts as absent.
constexpr qsizetype longestLast = 32767;

// The store itself: "Varelin Software.ini" in the user's config folder. A fresh object for every
// access keeps several windows and runs in step with one another; each write is synced at once so
// that ending the program at once loses nothing already saved.
QSettings store() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QStringLiteral("Varelin Software"));
}

QString read(const QString& key, const QString& fallback) {
    return store().value(section + key, fallback).toString();
}

void write(const QString& key, const QString& value) {
    QSettings settings = store();
    settings.setValue(section + key, value);
    settings.sync();
}

}  // namespace

namespace Settings {

QString last() {
    const QString fallback = QStringLiteral("C:\\");
    const QString folder = read(QStringLiteral("Last"), fallback);
    // Longer than any path the program can take: no folder, only a text too long to show.
    return folder.size() > longestLast ? fallback : folder;
}
void setLast(const QString& folder) {
    write(QStringLiteral("Last"), folder);
}

QString showFileBox() {
    return read(QStringLiteral("ShowFileBox"), QStringLiteral("True"));
}
void setShowFileBox(bool shown) {
    write(QStringLiteral("ShowFileBox"), shown ? QStringLiteral("True") : QStringLiteral("False"));
}

QString helpHomeAddress() {
    const QString address = read(QStringLiteral("HelpHomeAddress"), QString());
    return address.isEmpty() ? defaultHelpHome : address;
}

QString makerHomeAddress() {
    const QString address = read(QStringLiteral("MakerHomeAddress"), QString());
    return address.isEmpty() ? defaultMakerHome : address;
}

QMap<QChar, QString> driveOverrides() {
    QSettings settings = store();
    settings.beginGroup(drivesSection);
    QMap<QChar, QString> overrides;
    for (const QString& key : settings.childKeys()) {
        if (key.size() != 1 || !key.at(0).isLetter() || key.at(0).unicode() > 'z')
            continue;
        overrides.insert(key.at(0).toUpper(), settings.value(key).toString());
    }
    return overrides;
}

QString filePath() {
    return store().fileName();
}

}  // namespace Settings
