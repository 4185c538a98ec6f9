#include "TestSupport.h"

#include "common/Settings.h"
#include "platform/CurrentFolder.h"
#include "platform/DriveAsk.h"
#include "platform/DriveTable.h"
#include "platform/SettingsStore.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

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

bool answersArrived(int timeoutMs) {
    return QTest::qWaitFor([] { return DriveAsk::questionsWaiting() == 0; }, timeoutMs);
}

int threadsOfThisProcess() {
    const QDir tasks(QStringLiteral("/proc/self/task"));
    if (!tasks.exists())
        return -1;
    return int(tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

QProcessEnvironment environmentWithoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}
