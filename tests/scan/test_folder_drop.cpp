// Items dragged from a file manager onto a folder-scan window: a folder goes into the path box in
// its Windows spelling, a file gives its folder, anything else is refused. The drags are the
// events a file manager's drop makes Qt send (text/uri-list with file:// URLs), sent to the real
// widgets on the offscreen platform.
#include "platform/CurrentFolder.h"
#include "platform/DriveTable.h"
#include "scan/ReportView.h"
#include "support/FixtureTree.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"

#include "scan/FolderDrop.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace {

// A file manager's drag of some URLs; it offers copy, move and link.
std::unique_ptr<QMimeData> uriList(const QList<QUrl>& urls) {
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    // File managers add the paths as text too; the path box must not take them as typing.
    QStringList paths;
    for (const QUrl& url : urls)
        paths << url.toString();
    data->setText(paths.join('\n'));
    return data;
}

std::unique_ptr<QMimeData> plainText(const QString& text) {
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data;
}

constexpr Qt::DropActions fileManagerActions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

// The drag enters `target` (whose innermost drop-taking widget gets it, as Qt routes a real
// drag) and, when taken, is dropped there. Shift is held, so the drag proposes a move, as a file
// manager's drag between folders of one disk does. Returns the drop's answer.
struct DragResult {
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};
DragResult dragAndDrop(QWidget* target, const QMimeData* data) {
    const QPointF point(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(point.toPoint(), fileManagerActions, data, Qt::LeftButton,
                          Qt::ShiftModifier);
    if (enter.proposedAction() != Qt::MoveAction)
        qFatal("the drag does not propose a move");
    QApplication::sendEvent(target, &enter);
    DragResult result{enter.isAccepted(), enter.dropAction()};
    if (!result.accepted)
        return result;
    QDragMoveEvent move(point.toPoint(), fileManagerActions, data, Qt::LeftButton,
                        Qt::ShiftModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(point, fileManagerActions, data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(target, &drop);
    result.accepted = drop.isAccepted();
    result.action = drop.dropAction();
    return result;
}

QUrl fileUrl(const QString& hostPath) {
    return QUrl::fromLocalFile(hostPath);
}

}  // namespace

class FolderDropTest : public WindowTest {
    Q_OBJECT

private slots:
    void cleanupTestCase() { DriveTable::reload(); }

    // What a drag names, without a window: the rule every drop follows.
    void folderOfADrag_data() {
        QTest::addColumn<QString>("relativeItem");  // in the fixture; "" for none
        QTest::addColumn<QString>("urlText");       // used when relativeItem is "-"
        QTest::addColumn<QString>("expected");      // relative to the fixture; "-" for refused

        QTest::newRow("folder") << "alpha"
                                << ""
                                << "alpha";
        QTest::newRow("file gives its folder") << "alpha/notes.txt"
                                               << ""
                                               << "alpha";
        QTest::newRow("file in the fixture's root") << "top.txt"
                                                    << ""
                                                    << "";
        QTest::newRow("Unicode name with a space") << "Ärger und Öl"
                                                   << ""
                                                   << "Ärger und Öl";
        QTest::newRow("link to a folder is the folder") << "to-alpha"
                                                        << ""
                                                        << "to-alpha";
        QTest::newRow("dangling link gives its folder") << "alpha/gone"
                                                        << ""
                                                        << "alpha";
        QTest::newRow("item that is not there") << "alpha/missing"
                                                << ""
                                                << "-";
        QTest::newRow("web address") << "-"
                                     << "https://varelin.example/a"
                                     << "-";
        QTest::newRow("file of another computer") << "-"
                                                  << "file://elsewhere/tmp"
                                                  << "-";
        QTest::newRow("file of this computer by name") << "-"
                                                       << "file://localhost/"
                                                       << "C:\\";
    }
    void folderOfADrag() {
        QFETCH(QString, relativeItem);
        QFETCH(QString, urlText);
        QFETCH(QString, expected);
        FixtureTree tree;
        tree.file("top.txt").file("alpha/notes.txt", 12).folder("Ärger und Öl");
        tree.symlink("to-alpha", tree.hostPath("alpha"));
        tree.symlink("alpha/gone", tree.hostPath("nowhere"));

        const QUrl url = relativeItem == "-" ? QUrl(urlText) : fileUrl(tree.hostPath(relativeItem));
        const auto data = uriList({url});
        QString want;
        if (expected == "C:\\")
            want = expected;
        else if (expected != "-")
            want = tree.windowsPath(expected);
        QCOMPARE(FolderDrop::folderOf(data.get()), want);
    }

    // A dragged text that is a file address names its folder as a URL would; other texts none.
    void aFileAddressAsTextIsAnAddress_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");  // relative to the fixture; "-" for refused
        QTest::newRow("a folder's address") << "file://{}/alpha"
                                            << "alpha";
        QTest::newRow("percent-encoded") << "file://{}/%C3%84rger%20und%20%C3%96l"
                                         << "Ärger und Öl";
        QTest::newRow("a plain path") << "{}/alpha"
                                      << "-";
        QTest::newRow("another computer's") << "file://elsewhere{}/alpha"
                                            << "-";
    }
    void aFileAddressAsTextIsAnAddress() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        FixtureTree tree;
        tree.folder("alpha").folder("Ärger und Öl");
        const auto data = plainText(QString(text).replace("{}", tree.hostPath()));
        QCOMPARE(FolderDrop::offersAddress(data.get()), expected != "-");
        QCOMPARE(FolderDrop::folderOf(data.get()),
                 expected == "-" ? QString() : tree.windowsPath(expected));
    }

    void onlyTheFirstOfSeveralItemsCounts() {
        FixtureTree tree;
        tree.folder("first").folder("second");
        const auto data =
            uriList({fileUrl(tree.hostPath("first")), fileUrl(tree.hostPath("second"))});
        QCOMPARE(FolderDrop::folderOf(data.get()), tree.windowsPath("first"));
        // A first item that names nothing refuses the drag, whatever follows it.
        const auto web =
            uriList({QUrl("https://varelin.example"), fileUrl(tree.hostPath("first"))});
        QCOMPARE(FolderDrop::folderOf(web.get()), QString());
    }

    // The platform layer gives the drop its drive: a folder on a drive of its own is spelled
    // with that drive's letter, and an item that no drive holds is refused.
    void theDriveTableSpellsTheFolder() {
        FixtureTree tree;
        tree.folder("mounted/inside").file("mounted/inside/x.bin").folder("c-root");
        m_sandbox.setRaw("Drives/K", tree.hostPath("mounted"));
        DriveTable::reload();
        const auto file = uriList({fileUrl(tree.hostPath("mounted/inside/x.bin"))});
        QCOMPARE(FolderDrop::folderOf(file.get()), QStringLiteral("K:\\inside"));
        const auto root = uriList({fileUrl(tree.hostPath("mounted"))});
        QCOMPARE(FolderDrop::folderOf(root.get()), QStringLiteral("K:\\"));

        m_sandbox.setRaw("Drives/C", tree.hostPath("c-root"));
        DriveTable::reload();
        const auto outside = uriList({fileUrl(QDir::rootPath())});
        QCOMPARE(FolderDrop::folderOf(outside.get()), QString());
    }

    void aHostNameThatIsNotUtf8ArrivesAsItsBytes() {
        FixtureTree tree;
        tree.rawFolder("", QByteArray("caf\xe9", 4));
        // A file manager percent-encodes the raw byte.
        const QUrl url(QStringLiteral("file://") + tree.hostPath() + QStringLiteral("/caf%E9"));
        const auto data = uriList({url});
        const QString folder = FolderDrop::folderOf(data.get());
        QVERIFY(folder.startsWith(tree.windowsPath() + '\\'));
        QVERIFY(WinPath::resolve(folder).hostPath().endsWith("/caf\xe9"));
    }

    // A real window: wherever the folder lands on it, the path box takes it through its check.
    void aDroppedFolderGoesIntoThePathBox_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("on the path box") << "path box";
        QTest::newRow("on the folder tree") << "tree";
        QTest::newRow("on the results box") << "results box";
        QTest::newRow("on the scan button") << "scan button";
    }
    void aDroppedFolderGoesIntoThePathBox() {
        QFETCH(QString, target);
        FixtureTree tree;
        tree.file("alpha/beta/notes.txt", 5);
        frmMain* window = openFrame();
        window->writePathBox(QStringLiteral("C:\\no such folder"));
        QVERIFY(settled());
        QCOMPARE(pathBoxColour(window), red);
        const QMap<QString, QWidget*> targets{{"path box", window->Text1},
                                              {"tree", window->TreeView1->viewport()},
                                              {"results box", window->RichTextBox1->viewport()},
                                              {"scan button", window->Command1}};

        const auto data = uriList({fileUrl(tree.hostPath("alpha/beta/notes.txt"))});
        const DragResult result = dragAndDrop(targets.value(target), data.get());
        QVERIFY(result.accepted);
        // Never a move: the file manager would delete what it dragged.
        QCOMPARE(result.action, Qt::CopyAction);
        const QString folder = tree.windowsPath("alpha/beta");
        QTRY_COMPARE(window->Text1->text(), folder);
        // The path check ran: caption, colour, scan button and the program's current folder.
        QVERIFY(settled());
        QCOMPARE(window->caption(), folder);
        QCOMPARE(pathBoxColour(window), white);
        QVERIFY(window->Command1->isEnabled());
        QCOMPARE(CurrentFolder::folder(), folder);
        QVERIFY(m_boxes.boxes.isEmpty());
        QVERIFY(QFile::exists(tree.hostPath("alpha/beta/notes.txt")));
    }

    void theSameFolderDroppedAgainRunsTheCheckAgain() {
        FixtureTree tree;
        tree.folder("alpha");
        frmMain* window = openFrame();
        const auto data = uriList({fileUrl(tree.hostPath("alpha"))});
        QVERIFY(dragAndDrop(window->Text1, data.get()).accepted);
        QTRY_COMPARE(window->Text1->text(), tree.windowsPath("alpha"));
        CurrentFolder::change(QStringLiteral("C:\\"));
        QVERIFY(dragAndDrop(window->Text1, data.get()).accepted);
        QTRY_COMPARE(CurrentFolder::folder(), tree.windowsPath("alpha"));
    }

    void otherDragsAreRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("target");
        QTest::newRow("web address on the path box") << "web"
                                                     << "path box";
        QTest::newRow("web address on the results box") << "web"
                                                        << "results box";
        QTest::newRow("missing item on the tree") << "missing"
                                                  << "tree";
        QTest::newRow("text on the path box") << "text"
                                              << "path box";
        QTest::newRow("text on the tree") << "text"
                                          << "tree";
        QTest::newRow("move-only drag of a folder") << "move only"
                                                    << "path box";
    }
    void otherDragsAreRefused() {
        QFETCH(QString, kind);
        QFETCH(QString, target);
        FixtureTree tree;
        tree.folder("alpha");
        frmMain* window = openFrame();
        const QString before = window->Text1->text();
        QWidget* widget = target == "path box"      ? static_cast<QWidget*>(window->Text1)
                          : target == "results box" ? window->RichTextBox1->viewport()
                                                    : window->TreeView1->viewport();
        std::unique_ptr<QMimeData> data;
        if (kind == "web")
            data = uriList({QUrl("https://varelin.example/help")});
        else if (kind == "missing")
            data = uriList({fileUrl(tree.hostPath("not here"))});
        else if (kind == "text")
            data = plainText(tree.windowsPath("alpha"));
        else
            data = uriList({fileUrl(tree.hostPath("alpha"))});

        const QPoint point(widget->width() / 2, widget->height() / 2);
        const Qt::DropActions actions = kind == "move only" ? Qt::MoveAction : fileManagerActions;
        QDragEnterEvent enter(point, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        QVERIFY(!enter.isAccepted());
        // Even a drop that arrives without an accepted enter changes nothing.
        QDropEvent drop(QPointF(point), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &drop);
        QCoreApplication::processEvents();
        QCOMPARE(window->Text1->text(), before);
        QVERIFY(window->RichTextBox1->isEmpty());
    }

    // While a scan runs nothing is dropped anywhere on its window: text dropped on the report
    // being written would land in it, and a drag answered as a move makes its source delete what
    // it dragged. Each drag comes in the middle of the stage, from inside the caption's progress.
    void nothingIsDroppedWhileAScanRuns_data() {
        QTest::addColumn<QString>("stage");  // the end of the progress caption the drag waits for
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("target");
        const QString fill = QStringLiteral("%  Loaded Results...");
        const QString walk = QStringLiteral("% Loaded...");
        QTest::newRow("report, text on the results box") << fill << "text"
                                                         << "results box";
        QTest::newRow("report, folder on the results box") << fill << "folder"
                                                           << "results box";
        QTest::newRow("report, folder on the path box") << fill << "folder"
                                                        << "path box";
        QTest::newRow("walk, folder on the tree") << walk << "folder"
                                                  << "tree";
        QTest::newRow("walk, folder on the path box") << walk << "folder"
                                                      << "path box";
        QTest::newRow("walk, text on the results box") << walk << "text"
                                                       << "results box";
    }
    void nothingIsDroppedWhileAScanRuns() {
        QFETCH(QString, stage);
        QFETCH(QString, kind);
        QFETCH(QString, target);
        FixtureTree tree;
        tree.file("one/a.txt").file("two/b.txt").file("three/c.txt").folder("elsewhere");
        frmMain* window = openFrame();
        const QString root = tree.windowsPath();
        window->writePathBox(root);
        QVERIFY(settled());
        QWidget* widget = target == "path box"      ? static_cast<QWidget*>(window->Text1)
                          : target == "results box" ? window->RichTextBox1->viewport()
                                                    : window->TreeView1->viewport();
        const auto data = kind == "text" ? plainText(QStringLiteral("DROPPED-TEXT"))
                                         : uriList({fileUrl(tree.hostPath("elsewhere"))});

        int drags = 0;
        bool anyTaken = false;
        const QPoint point(widget->width() / 2, widget->height() / 2);
        const auto connection =
            connect(window, &QWidget::windowTitleChanged, this, [&](const QString& title) {
                if (drags > 0 || !title.endsWith(stage))
                    return;
                ++drags;
                QVERIFY(window->isScanning());
                // Every step of the drag is sent, also those a refused enter would spare.
                QDragEnterEvent enter(point, fileManagerActions, data.get(), Qt::LeftButton,
                                      Qt::ShiftModifier);
                QApplication::sendEvent(widget, &enter);
                QDragMoveEvent move(point, fileManagerActions, data.get(), Qt::LeftButton,
                                    Qt::ShiftModifier);
                QApplication::sendEvent(widget, &move);
                QDropEvent drop(QPointF(point), fileManagerActions, data.get(), Qt::LeftButton,
                                Qt::ShiftModifier);
                QApplication::sendEvent(widget, &drop);
                anyTaken = enter.isAccepted() || move.isAccepted() || drop.isAccepted();
            });
        window->Command1_Click();
        QVERIFY(settled());
        disconnect(connection);
        QCOMPARE(drags, 1);
        QVERIFY(!anyTaken);
        QCoreApplication::processEvents();
        const QByteArray report = window->RichTextBox1->bytes();
        QVERIFY(!report.contains("DROPPED"));
        QCOMPARE(window->Text1->text(), root);

        // The same scan without a drag writes the same report.
        window->Command1_Click();
        QVERIFY(settled());
        QCOMPARE(window->RichTextBox1->bytes(), report);
        // Once the scan has ended, drops are taken again.
        QVERIFY(dragAndDrop(window->Text1, uriList({fileUrl(tree.hostPath("elsewhere"))}).get())
                    .accepted);
    }

    // Text dragged onto the results box is an edit of the report, as in any text editor.
    void theResultsBoxKeepsItsOwnTextDrops() {
        frmMain* window = openFrame();
        const auto data = plainText(QStringLiteral("typed by dragging"));
        QWidget* viewport = window->RichTextBox1->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
    }
};

QTEST_MAIN(FolderDropTest)
#include "test_folder_drop.moc"
