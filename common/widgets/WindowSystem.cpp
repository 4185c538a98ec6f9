#include "WindowSystem.h"

#include <QGuiApplication>
#include <QString>

namespace {

bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

namespace WindowSystem {

bool takesWindowPositions() {
    return !onWayland();
}

bool transientChildTakesParentsKeyboard() {
    return onWayland();
}

bool activatesEveryWindowItShows() {
    return onWayland();
}

}  // namespace WindowSystem
