// The owner window's taking of the focus: from another window it comes back to the control of
// the owner that had it, not to the owner itself, where no key would go anywhere.
#include "common/widgets/OwnerWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Another window takes the activation, then the owner is asked to take the focus back.
bool ownerTakesTheFocusBackFromAnother(QWidget& owner) {
    QWidget other;
    other.show();
    other.activateWindow();
    if (!QTest::qWaitForWindowActive(&other))
        return false;
    OwnerWindow::takeFocus();
    return QTest::qWaitForWindowActive(&owner);
}

}  // namespace

class OwnerWindowTest : public QObject {
    Q_OBJECT

private slots:
    void theFocusComesBackToTheOwnersControl() {
        QWidget owner;
        auto* layout = new QVBoxLayout(&owner);
        auto* first = new QLineEdit(&owner);
        auto* typedInto = new QLineEdit(&owner);
        layout->addWidget(first);
        layout->addWidget(typedInto);
        OwnerWindow::set(&owner);
        owner.show();
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        typedInto->setFocus();
        QVERIFY(ownerTakesTheFocusBackFromAnother(owner));
        QCOMPARE(QApplication::focusWidget(), typedInto);
        OwnerWindow::set(nullptr);
    }

    void anOwnerWithoutAFocusedControlTakesTheFocusItself() {
        QWidget owner;
        OwnerWindow::set(&owner);
        owner.show();
        QVERIFY(ownerTakesTheFocusBackFromAnother(owner));
        QCOMPARE(QApplication::focusWidget(), &owner);
        OwnerWindow::set(nullptr);
    }
};

QTEST_MAIN(OwnerWindowTest)
#include "test_owner_window.moc"
