// What a screen reader is told of the program's own controls: the link label as a link it can
// press, the drawn title bar and its close box, and a plain top-level window as a frame.
#include "common/widgets/CloseBox.h"
#include "common/widgets/CloseTitleBar.h"
#include "common/widgets/FixedWindowLook.h"
#include "common/widgets/LinkLabel.h"
#include "common/widgets/ProgramAccessibility.h"

#include <QAccessible>
#include <QDialog>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

QAccessibleInterface* readerView(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

}  // namespace

class ProgramAccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ProgramAccessibility::install(); }

    // A link named by its text, or by its accessible name where it has one; the reader's press
    // does what a click does.
    void aLinkLabelIsALinkToPress_data() {
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<QString>("name");
        QTest::newRow("named by its text") << QString() << "Open";
        QTest::newRow("its own name") << "Open the item" << "Open the item";
    }
    void aLinkLabelIsALinkToPress() {
        QFETCH(QString, accessibleName);
        QFETCH(QString, name);
        QWidget window;
        auto* link = new LinkLabel(QStringLiteral("Open"), &window);
        link->setAccessibleName(accessibleName);
        QSignalSpy activated(link, &LinkLabel::activated);
        QAccessibleInterface* link11y = readerView(link);
        QVERIFY(link11y != nullptr);
        QCOMPARE(link11y->role(), QAccessible::Link);
        QCOMPARE(link11y->text(QAccessible::Name), name);
        QVERIFY(link11y->state().focusable);
        QAccessibleActionInterface* actions = link11y->actionInterface();
        QVERIFY(actions != nullptr);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(activated.count(), 1);
    }

    // The drawn title bar is a title bar; its close box a button named "Close" that closes the
    // window when the reader presses it.
    void theDrawnCloseBoxIsAButtonToPress() {
        QPointer<QWidget> window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("File"));
        window->setFixedSize(143, 85);
        QVERIFY(FixedWindowLook::addOwnTitleBar(window));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* bar = window->findChild<CloseTitleBar*>();
        QCOMPARE(readerView(bar)->role(), QAccessible::TitleBar);
        QAccessibleInterface* close = readerView(bar->findChild<CloseBox*>());
        QCOMPARE(close->role(), QAccessible::Button);
        QCOMPARE(close->text(QAccessible::Name), QStringLiteral("Close"));
        QCOMPARE(close->parent()->object(), bar);
        QVERIFY(!close->state().focusable);
        close->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(window.isNull());
    }

    // A plain widget shown as a window is a frame to the reader; dialogs and controls keep Qt's
    // roles.
    void aPlainWindowIsAFrame() {
        QWidget window;
        window.setWindowTitle(QStringLiteral("WebHelp v1.0"));
        auto* inside = new QWidget(&window);
        QDialog dialog;
        QCOMPARE(readerView(&window)->role(), QAccessible::Window);
        QCOMPARE(readerView(&window)->text(QAccessible::Name), QStringLiteral("WebHelp v1.0"));
        QCOMPARE(readerView(inside)->role(), QAccessible::Client);
        QCOMPARE(readerView(&dialog)->role(), QAccessible::Dialog);
    }
};

QTEST_MAIN(ProgramAccessibilityTest)
#include "test_program_accessibility.moc"
