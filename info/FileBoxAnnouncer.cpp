#include "FileBoxAnnouncer.h"

#include <QCoreApplication>
#include <QPointer>

FileBoxAnnouncer::FileBoxAnnouncer(QObject* parent) : QObject(parent) {}

FileBoxAnnouncer::~FileBoxAnnouncer() = default;

FileBoxAnnouncer& FileBoxAnnouncer::instance() {
    static QPointer<FileBoxAnnouncer> announcer;
    if (announcer.isNull())
        announcer = new FileBoxAnnouncer(QCoreApplication::instance());
    return *announcer;
}
