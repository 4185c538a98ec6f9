#include "OwnerWindow.h"

#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget>& registered() {
    static QPointer<QWidget> owner;
    return owner;
}
}  // namespace

namespace OwnerWindow {

void set(QWidget* owner) {
    registered() = owner;
}

QWidget* get() {
    return registered();
}

void takeFocus() {
    QWidget* owner = registered();
    if (owner == nullptr)
        return;
    owner->activateWindow();
    owner->raise();
    // A control of the owner that has the focus keeps it (the path box the user types into):
    // the focus moves to the owner only from outside it. Asked while the owner is inactive
    // (a window manager that passes the activation around as windows come up), the focus
    // would otherwise be the owner's own and no control's once the owner is active again.
    const QWidget* inside = owner->focusWidget();
    if (inside == nullptr || !owner->isAncestorOf(inside))
        owner->setFocus(Qt::OtherFocusReason);
}

}  // namespace OwnerWindow
