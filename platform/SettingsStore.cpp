#include "SettingsStore.h"

#include <QSettings>

namespace {

// A fresh object for every access keeps several windows and runs in step with one another.
QSettings store() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QStringLiteral("Varelin Software"));
}

QString address(const QString& section, const QString& key) {
    return section + u'/' + key;
}

}  // namespace

namespace SettingsStore {

QString read(const QString& section, const QString& key, const QString& fallback) {
    return store().value(address(section, key), fallback).toString();
}

void write(const QString& section, const QString& key, const QString& value) {
    QSettings settings = store();
    settings.setValue(address(section, key), value);
    settings.sync();
}

QStringList keys(const QString& section) {
    QSettings settings = store();
    settings.beginGroup(section);
    return settings.childKeys();
}

QString filePath() {
    return store().fileName();
}

}  // namespace SettingsStore
