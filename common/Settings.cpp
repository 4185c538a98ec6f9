#include "Settings.h"

#include "platform/SettingsStore.h"

namespace {

const QString section = QStringLiteral("Foldertrek");

// Built-in addresses; the store may override them.
const QString defaultHelpHome = QStringLiteral("foldertrek-help://home");
const QString defaultMakerHome = QStringLiteral("https://varelin.example");

// The longest path the program takes (the longest Windows path); a longer "Last" counts as absent.
constexpr qsizetype longestLast = 32767;

QString read(const QString& key, const QString& fallback) {
    return SettingsStore::read(section, key, fallback);
}

void write(const QString& key, const QString& value) {
    SettingsStore::write(section, key, value);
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

QString filePath() {
    return SettingsStore::filePath();
}

}  // namespace Settings
