#include "ChildWindowKeys.h"

#include <QAction>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QShortcut>
#include <QWidget>

namespace ChildWindowKeys {

void install(QWidget* frame, QMdiArea* area) {
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6), frame);
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), frame);
    QObject::connect(next, &QShortcut::activated, area, &QMdiArea::activateNextSubWindow);
    QObject::connect(previous, &QShortcut::activated, area, &QMdiArea::activatePreviousSubWindow);
}

void leaveCtrlWToTheWindow(QMdiSubWindow* window) {
    const QKeySequence ctrlW(Qt::CTRL | Qt::Key_W);
    if (QMenu* menu = window->systemMenu()) {
        for (QAction* action : menu->actions()) {
            QList<QKeySequence> keys = action->shortcuts();
            if (keys.removeAll(ctrlW) > 0)
                action->setShortcuts(keys);
        }
    }
}

}  // namespace ChildWindowKeys
