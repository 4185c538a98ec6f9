// The folder tree as a user sees it: long names scroll horizontally, the column follows the rows
// in view, and a cut name shows whole in its tool tip.
#include "support/FixtureTree.h"
#include "support/HostFaults.h"
#include "support/MainWindowFixture.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>
#include <cerrno>

namespace {

const QString longName =
    QStringLiteral("a folder whose name is far wider than the tree column and then some more");

// A folder-scan window that has scanned a fixture tree (`ended` false when the scan or its path
// check took too long).
struct ScannedWindow {
    ScannedWindow(frmMain* scanning, const FixtureTree& tree)
        : window(scanning), ended(scan(tree)) {}
    [[nodiscard]] bool scan(const FixtureTree& tree) const {
        return typeAndScan(window, tree.windowsPath());
    }
    [[nodiscard]] QModelIndex root() const { return view->model()->index(0, 0); }
    [[nodiscard]] int columnWidth() const { return view->header()->sectionSize(0); }

    frmMain* window;
    bool ended;
    QTreeView* view = window->TreeView1;
};

// The width an item's text needs from the column's left edge.
int neededWidth(const QTreeView* view, const QModelIndex& index) {
    return view->visualRect(index).x() + view->horizontalScrollBar()->value() +
           view->sizeHintForIndex(index).width();
}

// Asks the tree for the tool tip over an item, as hovering does; the text shown, or empty.
QString toolTipOver(QTreeView* view, const QModelIndex& index) {
    QToolTip::hideText();  // a tip goes after a short delay
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("(the previous tool tip stayed)");
    const QRect cell = view->visualRect(index);
    const QPoint inside(qBound(0, cell.center().x(), view->viewport()->width() - 1),
                        cell.center().y());
    QHelpEvent event(QEvent::ToolTip, inside, view->viewport()->mapToGlobal(inside));
    QApplication::sendEvent(view->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

}  // namespace

class FolderTreeViewTest : public WindowTest {
    Q_OBJECT

private slots:
    void init() {
        WindowTest::init();
        m_sandbox.setRaw("ShowFileBox", "False");
    }
    void cleanup() {
        WindowTest::cleanup();
        QToolTip::hideText();
    }

    // "*" expands everything below the current item: on the root the whole tree, on a folder
    // its branch alone, every level of it.
    void starExpandsEverythingBelow_data() {
        QTest::addColumn<QString>("current");  // below the root; empty for the root itself
        QTest::addColumn<QStringList>("expanded");
        QTest::newRow("root") << QString() << QStringList{"", "a", "a/a1", "a/a1/a2", "b", "b/b1"};
        QTest::newRow("a folder") << "a" << QStringList{"", "a", "a/a1", "a/a1/a2"};
        QTest::newRow("a file") << "f.txt" << QStringList{""};
    }
    void starExpandsEverythingBelow() {
        QFETCH(QString, current);
        QFETCH(QStringList, expanded);
        FixtureTree tree;
        tree.file("a/a1/a2/deep.txt").file("b/b1/x.txt").file("f.txt");
        const ScannedWindow scanned(openFrame(), tree);
        QVERIFY(scanned.ended);
        QTreeView* view = scanned.view;
        const QAbstractItemModel* model = view->model();
        const auto indexOf = [&](const QString& path) {
            QModelIndex index = scanned.root();
            for (const QString& name : path.split(u'/', Qt::SkipEmptyParts)) {
                for (int row = 0; row < model->rowCount(index); ++row) {
                    if (model->index(row, 0, index).data().toString() == name) {
                        index = model->index(row, 0, index);
                        break;
                    }
                }
            }
            return index;
        };
        view->setCurrentIndex(indexOf(current));
        QTest::keyClick(view, Qt::Key_Asterisk);
        const QStringList folders{"", "a", "a/a1", "a/a1/a2", "b", "b/b1"};
        QStringList seen;
        for (const QString& folder : folders) {
            if (view->isExpanded(indexOf(folder)))
                seen << folder;
        }
        QCOMPARE(seen, expanded);
    }

    void aLongNameScrollsInsteadOfBeingCut() {
        FixtureTree tree;
        tree.file(longName + "/inner.txt").file("short.txt");
        const ScannedWindow scanned(openFrame(), tree);
        QVERIFY(scanned.ended);
        QTreeView* view = scanned.view;
        const QModelIndex root = scanned.root();
        const QModelIndex folder = view->model()->index(0, 0, root);
        QCOMPARE(folder.data().toString(), longName);

        QTRY_VERIFY(scanned.columnWidth() >= neededWidth(view, folder));
        QVERIFY(scanned.columnWidth() > view->viewport()->width());
        QTRY_VERIFY(view->horizontalScrollBar()->maximum() > 0);  // its range follows a moment later
        // The whole name fits its cell: nothing is elided.
        QVERIFY(view->visualRect(folder).width() >= view->sizeHintForIndex(folder).width());

        // Expanding a deeper, still longer row widens the column to it.
        tree.file(longName + "/" + longName + " and deeper still/x.txt");
        QVERIFY(scanned.scan(tree));
        const QModelIndex again = view->model()->index(0, 0, view->model()->index(0, 0));
        view->expand(again);
        const QModelIndex deeper = view->model()->index(0, 0, again);
        QTRY_VERIFY(scanned.columnWidth() >= neededWidth(view, deeper));
        QVERIFY(neededWidth(view, deeper) > neededWidth(view, again));
    }

    void theColumnFollowsTheRowsInViewOnly() {
        FixtureTree tree;
        for (int i = 0; i < 300; ++i)
            tree.file(QStringLiteral("f%1").arg(i, 3, 10, QChar('0')));
        tree.file(QStringLiteral("z ") + longName);  // listed last
        const ScannedWindow scanned(openFrame(), tree);
        QVERIFY(scanned.ended);
        QTreeView* view = scanned.view;
        const QModelIndex root = scanned.root();
        const QModelIndex last = view->model()->index(300, 0, root);
        QVERIFY(last.data().toString().startsWith(QStringLiteral("z ")));

        // At the top the long name is far out of view, and the column does not make room for it.
        QTRY_VERIFY(scanned.columnWidth() >= neededWidth(view, root));
        QVERIFY(scanned.columnWidth() < neededWidth(view, last));

        view->scrollToBottom();
        QTRY_VERIFY(scanned.columnWidth() >= neededWidth(view, last));
        QTRY_VERIFY(view->horizontalScrollBar()->maximum() > 0);  // its range follows a moment later

        view->scrollToTop();
        QTRY_VERIFY(scanned.columnWidth() < neededWidth(view, last));
        QVERIFY(scanned.columnWidth() >= neededWidth(view, root));
    }

    void aCutNameShowsWholeInItsToolTip() {
        FixtureTree tree;
        tree.folder(longName).file("s.txt");
        HostFaults::failFolderListing(tree.windowsPath(longName), EACCES);
        const ScannedWindow scanned(throughHostFaults(openFrame()), tree);
        QVERIFY(scanned.ended);
        QTreeView* view = scanned.view;
        const QModelIndex root = scanned.root();
        const QModelIndex folder = view->model()->index(0, 0, root);
        const QModelIndex file = view->model()->index(1, 0, root);
        QCOMPARE(file.data().toString(), QStringLiteral("s.txt"));
        QTRY_VERIFY(scanned.columnWidth() >= neededWidth(view, folder));

        // The long name runs past the view's right edge: its whole text, then why it was not read.
        const QString folderTip = toolTipOver(view, folder);
        QCOMPARE(folderTip, longName + QChar(u'\n') + folder.data(Qt::ToolTipRole).toString());
        QVERIFY(!folder.data(Qt::ToolTipRole).toString().isEmpty());
        // A name that shows whole has no tool tip.
        QCOMPARE(toolTipOver(view, file), QString());

        // Scrolled to the far right, the short name is cut at the left edge.
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
        QCOMPARE(toolTipOver(view, file), QStringLiteral("s.txt"));
    }
};

QTEST_MAIN(FolderTreeViewTest)
#include "test_folder_tree_view.moc"
