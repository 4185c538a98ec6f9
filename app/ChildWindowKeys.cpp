#include "ChildWindowKeys.h"

#include <QKeySequence>
#include <QMdiArea>
#include <QShortcut>
#include <QWidget>

namespace ChildWindowKeys {

void install(QWidget* frame, QMdiArea* area) {
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6), frame);
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), frame);
    QObject::connect(next, &QShortcut::activated, area, &QMdiArea::activateNextSubWindow);
    QObject::connect(previous, &QShortcut::activated, area, &QMdiArea::activatePreviousSubWindow);
}

}  // namespace ChildWindowKeys
