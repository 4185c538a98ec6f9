#include "TestSupport.h"

#include "common/Settings.h"
#include "platform/CurrentFolder.h"
#include "platform/DriveTable.h"
#include "platform/SettingsStore.h"

#include <unistd.h>
#include <QFile>
#include <QSettings>

SettingsSandbox::SettingsSandbox() {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    SettingsStore::reopen();
    clear();
}

SettingsSandbox::~SettingsSandbox() = default;

void SettingsSandbox::clear() {
    QFile::remove(Settings::filePath());
    QSettings settings(Settings::filePath(), QSettings::IniFormat);
    settings.clear();
    settings.sync();
    DriveTable::reload();
    CurrentFolder::reset();
}

void SettingsSandbox::setRaw(const QString& key, const QString& value) {
    QSettings settings(Settings::filePath(), QSettings::IniFormat);
    settings.setValue(key.contains('/') ? key : QStringLiteral("Foldertrek/") + key, value);
    settings.sync();
}

QString SettingsSandbox::readRaw(const QString& key) const {
    QSettings settings(Settings::filePath(), QSettings::IniFormat);
    return settings.value(key.contains('/') ? key : QStringLiteral("Foldertrek/") + key).toString();
}

ProgramEndRecorder::ProgramEndRecorder() {
    ProgramEnd::useEnding(this);
}

ProgramEndRecorder::~ProgramEndRecorder() {
    ProgramEnd::useEnding(nullptr);
}

bool runningAsRoot() {
    return ::geteuid() == 0;
}

QProcessEnvironment environmentWithoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}
