#include "AccessibilityBridge.h"

#include <QByteArray>
#include <QtGlobal>

namespace AccessibilityBridge {

void prepareBeforeApplication() {
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", QByteArray("1"));
    // The engine then builds each page's accessible tree while Qt's accessibility is on: little
    // for the help's small pages, and nothing for a run that never opens the help.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", QByteArray("1"));
}

}  // namespace AccessibilityBridge
