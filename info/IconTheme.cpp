#include "IconTheme.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>

namespace {

// An icon every full theme has, and hicolor has not.
const QString probeIcon = QStringLiteral("text-x-generic");

bool isStandIn(const QString& name) {
    return name != QLatin1String("hicolor") && name != QLatin1String("locolor") &&
           name != QLatin1String("default");
}

}  // namespace

namespace IconTheme {

QStringList standIns(const QStringList& searchPaths) {
    QStringList installed;
    for (const QString& path : searchPaths) {
        const QDir folder(path);
        for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            if (isStandIn(name) && !installed.contains(name) &&
                QFileInfo::exists(folder.filePath(name + QStringLiteral("/index.theme"))))
                installed << name;
        }
    }
    QStringList ordered;
    for (const QString& known : {QStringLiteral("Adwaita"), QStringLiteral("breeze"),
                                 QStringLiteral("oxygen"), QStringLiteral("Tango"),
                                 QStringLiteral("gnome")}) {
        if (installed.removeAll(known) > 0)
            ordered << known;
    }
    return ordered + installed;
}

void makeTypeIconsFindable() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // Some platforms (the offscreen one) search no folder of the desktop's at all.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& folder : QStandardPaths::locateAll(
             QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
             QStandardPaths::LocateDirectory)) {
        if (!paths.contains(folder) && !paths.contains(QDir::cleanPath(folder)))
            paths << QDir::cleanPath(folder);
    }
    QIcon::setThemeSearchPaths(paths);
    if (!QIcon::themeName().isEmpty() && QIcon::hasThemeIcon(probeIcon))
        return;
    const bool themeless = QIcon::themeName().isEmpty();
    const QString fallback = QIcon::fallbackThemeName();
    for (const QString& name : standIns(paths)) {
        if (themeless)
            QIcon::setThemeName(name);
        else
            QIcon::setFallbackThemeName(name);
        if (QIcon::hasThemeIcon(probeIcon))
            return;
    }
    if (themeless)
        QIcon::setThemeName(QString());
    else
        QIcon::setFallbackThemeName(fallback);
}

}  // namespace IconTheme
