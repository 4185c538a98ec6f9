// The folder tree's context menu: a right-click or the menu key chooses the item as a click does
// and offers Open, Open Containing Folder, Copy Path and Copy Linux Path.
#include "info/frmFile.h"
#include "platform/HostNames.h"
#include "platform/desktop/DocumentOpener.h"
#include "scan/FolderTreeMenu.h"
#include "support/FixtureTree.h"
#include "support/MainWindowFixture.h"
#include "support/OpenerRecorder.h"
#include "support/WindowTest.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTreeView>

// Each menu test follows one path: scan() fills m_tree and scans it in a window, menuOn() sends a
// synthetic context-menu event to the tree and returns the menu that event left open, and the test
// reads or triggers its actions. Results are observed through the addresses in m_opener, the
// clipboard and the message boxes. m_window is null until scan() sets it, so a test must scan
// before touching the window. The containing-folder test is pure path arithmetic and opens no
// window.
class FolderTreeMenuTest : public WindowTest {
    Q_OBJECT

private slots:
    // Qt Test finds this slot by name, so it hides the base version, which has to be called
    // explicitly. One test object serves all rows: without the clearing, an address or clipboard
    // text from an earlier row could satisfy or spoil a later one.
    void init() {
        WindowTest::init();
        m_opener.addresses.clear();
        QGuiApplication::clipboard()->clear();
    }

    void theMenuChoosesTheItemAsAClickDoes_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("right-click") << false;
        QTest::newRow("menu key on the current item") << true;
    }
    void theMenuChoosesTheItemAsAClickDoes() {
        QFETCH(bool, byKey);
        QMenu* menu = menuOn(QStringLiteral("a.txt"), byKey);
        QVERIFY(menu);
        QStringList items;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator())
                items << action->text();
        }
        // The texts are compared with their mnemonic ampersands, so moving a shortcut letter fails
        // here too.
        QCOMPARE(items, (QStringList{"&Open", "Open Containing &Folder", "&Copy Path",
                                     "Copy &Linux Path"}));
        QCOMPARE(m_window->TreeView1->currentIndex().data().toString(), QStringLiteral("a.txt"));
        // The label is read only after this wait; its 10 bytes are the size scan() gave a.txt.
        QVERIFY(answersArrived());
        QCOMPARE(frmFile::box()->Label1->text(), QStringLiteral("a.txt\n10 bytes"));
    }

    void nothingOnEmptySpace() {
        QVERIFY(scan());
        FolderTreeMenu* menus = m_window->TreeView1->findChild<FolderTreeMenu*>();
        QWidget* viewport = m_window->TreeView1->viewport();
        // Two pixels above the viewport's bottom edge, which lies beneath the few rows of this
        // small tree.
        const QPoint below(5, viewport->height() - 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, below, viewport->mapToGlobal(below));
        QCoreApplication::sendEvent(viewport, &event);
        QVERIFY(menus->openMenu() == nullptr);
    }

    // Each item on an item with a plain name and on one whose name is not UTF-8.
    void theFourItems_data() {
        QTest::addColumn<QString>("shown");  // the item's name in the tree, below "sub"
        QTest::addColumn<QByteArray>("hostName");
        QTest::addColumn<int>("choice");
        const QStringList items{"Open", "Open Containing Folder", "Copy Path", "Copy Linux Path"};
        // The choice is an index into the menu without its separators, giving two rows for each of
        // the four items.
        for (int choice = 0; choice < items.size(); ++choice) {
            QTest::addRow("%s, plain name", qPrintable(items.at(choice)))
                << QStringLiteral("a.txt") << QByteArray("a.txt") << choice;
            // A lone 0xE9 byte is not valid UTF-8; the tree shows it as U+F7E9.
            QTest::addRow("%s, name not UTF-8", qPrintable(items.at(choice)))
                << QStringLiteral("caf\uF7E9") << QByteArray("caf\xe9") << choice;
        }
    }
    void theFourItems() {
        QFETCH(QString, shown);
        QFETCH(QByteArray, hostName);
        QFETCH(int, choice);
        QMenu* menu = menuOn(shown, false);
        QVERIFY(menu);
        QList<QAction*> items = menu->actions();
        // Dropping separators from this copy of the list keeps choice 0 to 3 aligned with the four
        // items.
        items.removeIf([](const QAction* action) { return action->isSeparator(); });
        items.at(choice)->trigger();
        // Built as bytes, because the 0xE9 name would not survive a trip through UTF-8 text.
        const QByteArray host = m_tree.hostBytes() + "/sub/" + hostName;
        const QByteArray folder = m_tree.hostBytes() + "/sub";
        // Fetched after the trigger, since new clipboard contents can invalidate an earlier
        // pointer.
        const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
        switch (choice) {
            case 0:
                QTRY_COMPARE(m_opener.addresses,
                             QList<QByteArray>{DocumentOpener::addressOfHostPath(host)});
                break;
            case 1:
                QTRY_COMPARE(m_opener.addresses,
                             QList<QByteArray>{DocumentOpener::addressOfHostPath(folder)});
                break;
            case 2:
                QCOMPARE(clipboard->text(), m_tree.windowsPath("sub") + '\\' + shown);
                QVERIFY(m_opener.addresses.isEmpty());
                break;
            case 3:
                // Converting the copied text back must yield the exact host bytes, for either kind
                // of name.
                QCOMPARE(HostNames::fromPathText(clipboard->text()), host);
                if (shown == QStringLiteral("a.txt")) {
                    QCOMPARE(clipboard->text(), QString::fromUtf8(host));
                    QVERIFY(!clipboard->hasUrls());
                } else {
                    // Text alone cannot show the raw byte, so the address is also offered as a URI
                    // list, whose lines end in CRLF.
                    QCOMPARE(clipboard->data(QStringLiteral("text/uri-list")),
                             DocumentOpener::addressOfHostPath(host) + "\r\n");
                }
                break;
        }
        QVERIFY(m_boxes.boxes.isEmpty());
    }

    void theContainingFolder_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("folder");
        QTest::newRow("a file") << QByteArray("/srv/a/b.txt") << QByteArray("/srv/a");
        // The only slash is the leading one, so cutting before it would leave an empty path
        // instead of "/".
        QTest::newRow("at the top") << QByteArray("/srv") << QByteArray("/");
        QTest::newRow("the root") << QByteArray("/") << QByteArray("/");
    }
    void theContainingFolder() {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, folder);
        QCOMPARE(FolderTreeMenu::containingFolder(path), folder);
    }

private:
    bool scan() {
        m_tree.folder("sub").file("sub/a.txt", 10).rawFile("sub", "caf\xe9", 3);
        m_window = openFrame();
        m_window->Text1->setText(m_tree.windowsPath());
        m_window->Command1_Click();
        // The save item becoming enabled is taken as the end of the scan; a timeout returns false.
        return QTest::qWaitFor([this] { return m_window->mnuFileSaveInfo->isEnabled(); });
    }

    // The menu of the item shown as `name` below "sub", opened by the mouse or the menu key.
    QMenu* menuOn(const QString& name, bool byKey) {
        if (!scan())
            return nullptr;
        QTreeView* tree = m_window->TreeView1;
        const QModelIndex sub = findNode(tree->model(), QStringLiteral("sub"));
        // A row under a collapsed parent has no visual rectangle, so the click point below would
        // be meaningless.
        tree->expand(sub);
        const QModelIndex node = findNode(tree->model(), name);
        if (!node.isValid())
            return nullptr;
        if (byKey) {
            // The keyboard event carries no useful position, so the current item must be set
            // first. The mouse branch leaves it unset, so there the menu's own handling has to
            // choose the item.
            tree->setCurrentIndex(node);
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QPoint());
            QCoreApplication::sendEvent(tree, &event);
        } else {
            const QPoint at = tree->visualRect(node).center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                                    tree->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(tree->viewport(), &event);
        }
        // sendEvent() returns after the event is handled, so the menu is already open here without
        // waiting.
        return tree->findChild<FolderTreeMenu*>()->openMenu();
    }

    OpenerRecorder m_opener;
    FixtureTree m_tree;
    frmMain* m_window = nullptr;
};

QTEST_MAIN(FolderTreeMenuTest)
#include "test_folder_tree_menu.moc"
