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
    owner->setFocus(Qt::OtherFocusReason);
}

}  // namespace OwnerWindow
