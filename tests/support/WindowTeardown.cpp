#include "WindowTeardown.h"

#include <QApplication>
#include <QWidget>

void discardAllWindows() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->hide();
        window->deleteLater();
    }
    // Twice: deleting a window may post the deletion of another (a closed child's frame).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
