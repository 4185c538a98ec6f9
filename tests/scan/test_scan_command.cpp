// The scan command in a real folder-scan window: its steps, the tree it builds, the report it
// writes, its progress captions and its failure boxes.
#include "app/ScanWindows.h"
#include "platform/DriveTable.h"
#include "scan/ReportView.h"
#include "scan/ScanProgressView.h"
#include "scan/core/FolderScan.h"
#include "support/FixtureTree.h"
#include "support/HostFaults.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <cerrno>

namespace {

// Builds the head every expected report in these tests starts from. The chained arg() calls fill
// %1, %2 and %3 in turn, so the path must come first. The text holds nine line breaks, and the
// line counts checked further down rest on that number.
QString reportHeader(const QString& path, int folders, int files) {
    return QStringLiteral(
               "-----------Foldertrek RESULTS-----------\n\nDrive Scanned:\n"
               "            %1\nNumber of Folders:\n           %2\n"
               "Number of Files:\n           %3\n\n")
        .arg(path)
        .arg(folders)
        .arg(files);
}

// Decodes the report view's bytes as UTF-8, so that a whole report can be compared with a QString
// built from fixture paths.
QString report(const frmMain* window) {
    return QString::fromUtf8(window->RichTextBox1->bytes());
}

// Looks for the progress view below the tree's viewport on each call and keeps no pointer to it. A
// view that does not exist and one that is hidden both count as not shown, so a caller need not
// know whether the window deletes or hides it.
bool progressShown(const frmMain* window) {
    const auto* view = window->TreeView1->viewport()->findChild<ScanProgressView*>();
    return view != nullptr && view->isVisible();
}

}  // namespace

// Qt Test runs the private slots one by one. A slot ending in _data fills a table for the slot of
// the same name, which then runs once for each row. A failed QVERIFY or QCOMPARE returns from its
// slot at once, so state shared with other tests has to be put back before the checks.
class ScanCommandTest : public WindowTest {
    Q_OBJECT

private slots:

    // A root-relative path, a host path and a path in the home folder are scanned as the full
    // path they mean: the same tree, report, captions and path box as the full form typed.
    void otherSpellingsScanAsTheirFullPath_data() {
        // The fixture's folder is not known until the test body creates it, so the rows hold the
        // markers %W and %H, and the body replaces them.
        QTest::addColumn<QString>("typed");  // %W the fixture's Windows path, %H its host path
        QTest::addColumn<QString>("below");  // the folder meant, below the fixture
        QTest::newRow("root-relative") << "%W"
                                       << "";
        QTest::newRow("root-relative, trailing backslash") << "%W\\sub\\"
                                                           << "sub";
        QTest::newRow("host path") << "%H"
                                   << "";
        QTest::newRow("host path, trailing slash") << "%H/sub/"
                                                   << "sub";
        // The two home rows need no marker: the body points HOME at the fixture, so "~" means the
        // fixture's folder and "~/sub" its sub-folder.
        QTest::newRow("home") << "~"
                              << "";
        QTest::newRow("below home") << "~/sub"
                                    << "sub";
        QTest::newRow("file address") << "file://%H/sub"
                                      << "sub";
    }
    // Scans the same folder twice, first by its full path and then as typed in the row, and
    // compares five texts from each scan: report, tree outline, captions, path box and caption.
    void otherSpellingsScanAsTheirFullPath() {
        QFETCH(QString, typed);
        QFETCH(QString, below);
        FixtureTree tree;
        tree.file("sub/inner/deep.txt").file("sub/s.txt").file("a.txt");
        // HOME belongs to the whole process, so its old value is kept here and put back once both
        // scans are done.
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", tree.hostBytes());
        typed.replace(QStringLiteral("%W"), tree.windowsPath().mid(2));  // without "C:"
        typed.replace(QStringLiteral("%H"), tree.hostPath());
        // The checking macros return without a value, so they cannot stand in a lambda that
        // returns a list. A step that fails gives a list of one message instead, which the checks
        // after both scans turn into a test failure.
        const auto scanned = [this](const QString& text) {
            frmMain* window = openFrame();
            // Both scans start from the same text in the path box, and its check has to be
            // answered before the captions are recorded. Otherwise captions left from the starting
            // text could differ between the two runs.
            window->Text1->setText(QStringLiteral("C:\\"));
            if (!settled())
                return QStringList{QStringLiteral("the path check did not answer")};
            QStringList captions;
            connect(window, &QWidget::windowTitleChanged, window,
                    [&captions](const QString& title) { captions << title; });
            if (!typeAndScan(window, text))
                return QStringList{QStringLiteral("the scan did not end")};
            // The first recorded caption is left out by mid(1). The later ones must agree between
            // the two spellings in number and order as well as in text.
            const QStringList seen{
                report(window), treeOutline(window->TreeView1->model()).join(u'\n'),
                captions.mid(1).join(u'\n'), window->Text1->text(), window->caption()};
            return seen;
        };
        const QStringList full = scanned(tree.windowsPath(below));
        const QStringList other = scanned(typed);
        // HOME is put back before the first check, because a failing check leaves the slot and the
        // tests after it would run with a home folder inside this fixture.
        qputenv("HOME", home);
        QVERIFY(m_boxes.boxes.isEmpty());
        // Two scans that failed in the same way would give equal lists and pass the comparison
        // below. Asking for a piece of the report header first shows that the full path was really
        // scanned.
        QVERIFY(full.first().contains(QStringLiteral("Number of Files:")));
        QCOMPARE(other, full);
    }

    void treeAndReportOfAMixedFolder() {
        FixtureTree tree;
        tree.file("sub/inner/deep.txt").file("sub/s.txt").folder("_x").file("B.txt").file("a.txt");
        // The link points to a folder that is also in the tree. Had the walk entered it, inner,
        // deep.txt and s.txt would appear a second time below it.
        tree.symlink("link", tree.hostPath("sub"));
        frmMain* window = openFrame();
        const QString root = tree.windowsPath();
        QVERIFY(typeAndScan(window, root));

        QVERIFY(m_boxes.boxes.isEmpty());
        // Sub-folders first, each followed by what is below it, then the folder's own files;
        // names in the order the file system object gives them; a link is a file, not entered.
        QCOMPARE(treeOutline(window->TreeView1->model()),
                 (QStringList{root, "  sub", "    inner", "      deep.txt", "    s.txt", "  _x",
                              "  a.txt", "  B.txt", "  link"}));
        QVERIFY(window->TreeView1->isExpanded(window->TreeView1->model()->index(0, 0)));
        // The report has one line for each node, in the order of the tree, with the full path in
        // place of the tree's indented name.
        const QString nodes = QStringList{root,
                                          root + "\\sub",
                                          root + "\\sub\\inner",
                                          root + "\\sub\\inner\\deep.txt",
                                          root + "\\sub\\s.txt",
                                          root + "\\_x",
                                          root + "\\a.txt",
                                          root + "\\B.txt",
                                          root + "\\link"}
                                  .join('\n') +
                              '\n';
        // The root is not counted among the folders: sub, inner and _x make 3. The files are
        // deep.txt, s.txt, a.txt, B.txt and the link, which makes 5.
        QCOMPARE(report(window), reportHeader(root, 3, 5) + nodes);
        QCOMPARE(window->windowTitle(), root);
        QCOMPARE(window->Text1->text(), root);
        QVERIFY(window->mnuFileSaveInfo->isEnabled());
        // The header's nine line breaks and one for each of the nine nodes give 18.
        QCOMPARE(window->Label1->text(), QStringLiteral("Number of Lines: 18"));
    }

    void emptyFolderAndFilesOnly_data() {
        QTest::addColumn<QStringList>("files");
        QTest::newRow("empty folder") << QStringList{};
        QTest::newRow("files only") << QStringList{"one.txt", "two.txt"};
    }
    void emptyFolderAndFilesOnly() {
        QFETCH(QStringList, files);
        FixtureTree tree;
        for (const QString& file : files)
            tree.file(file);
        frmMain* window = openFrame();
        QStringList captions;
        // Connected before the path is typed, so the list also holds the captions that typing
        // causes. The checks below therefore look for single captions and not for an exact list.
        connect(window, &QWidget::windowTitleChanged, window,
                [&](const QString& title) { captions << title; });
        const QString root = tree.windowsPath();
        QVERIFY(typeAndScan(window, root));
        QString nodes = root + '\n';
        for (const QString& file : files)
            nodes += root + '\\' + file + '\n';
        // Neither row has a sub-folder, so the folder count is 0 although the root still gets its
        // own line in the report. The empty folder's report is the header and that one line.
        QCOMPARE(report(window), reportHeader(root, 0, int(files.size())) + nodes);
        // No scan progress without sub-folders: only the report stage shows its own.
        for (const QString& caption : captions)
            QVERIFY2(!caption.endsWith("% Loaded..."), qPrintable(caption));
        // The report stage writes two spaces after the percent sign and the word Results, where
        // the walk's caption has one space and no such word. That tells the two stages apart.
        QVERIFY(captions.contains(QStringLiteral("100.00%  Loaded Results...")));
    }

    void driveRootKeepsItsBackslash() {
        FixtureTree tree;
        tree.file("WINDOWS/win.ini").file("a.txt");
        // Maps drive K to the fixture's host folder. The table is reloaded after the setting is
        // written and before the window opens, so the window meets the new drive.
        m_sandbox.setRaw("Drives/K", tree.hostPath());
        DriveTable::reload();
        frmMain* window = openFrame();
        // Typed in lower case and without a backslash. The scan turns "k:" into "K:\", the one
        // kind of path that keeps its backslash at the end.
        QVERIFY(typeAndScan(window, QStringLiteral("k:")));
        QCOMPARE(window->Text1->text(), QStringLiteral("K:\\"));
        QCOMPARE(treeOutline(window->TreeView1->model()),
                 (QStringList{"K:\\", "  WINDOWS", "    win.ini", "  a.txt"}));
        // The report joins a drive root and a name with a single backslash, unlike the tree's own
        // path checked at the end of this test.
        QCOMPARE(report(window), reportHeader("K:\\", 1, 2) +
                                     "K:\\\nK:\\WINDOWS\nK:\\WINDOWS\\win.ini\nK:\\a.txt\n");
        QCOMPARE(window->windowTitle(), QStringLiteral("K:\\"));
        // The tree's own full path of a node below the root holds the doubled backslash.
        const QModelIndex rootIndex = window->TreeView1->model()->index(0, 0);
        // Row 1 below the root is a.txt, since the folder WINDOWS takes row 0. The root's text
        // "K:\" already ends in a backslash, and the separator adds the second one.
        QCOMPARE(window->nodeFullPath(window->TreeView1->model()->index(1, 0, rootIndex)),
                 QStringLiteral("K:\\\\a.txt"));
    }

    void trailingBackslashesAreStripped_data() {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("one") << "\\";
        // Escaped in the source, this is three backslashes: the whole run has to go, not just the
        // last one.
        QTest::newRow("several") << "\\\\\\";
        QTest::newRow("forward slashes") << "//";
    }
    void trailingBackslashesAreStripped() {
        QFETCH(QString, suffix);
        FixtureTree tree;
        tree.file("f.txt");
        frmMain* window = openFrame();
        // The suffix is added to a path that has no separator at its end, so the path box, the
        // title and the root node must all come back to exactly that path.
        QVERIFY(typeAndScan(window, tree.windowsPath() + suffix));
        QCOMPARE(window->Text1->text(), tree.windowsPath());
        QCOMPARE(window->windowTitle(), tree.windowsPath());
        QCOMPARE(treeOutline(window->TreeView1->model()).first(), tree.windowsPath());
        QVERIFY(m_boxes.boxes.isEmpty());
    }

    // The root node goes into the tree before the folder is looked for, so a failed scan leaves a
    // tree of one node, an empty report and a disabled save command.
    void aMissingFolderAddsTheRootThenTellsIt() {
        FixtureTree tree;
        frmMain* window = openFrame();
        const QString missing = tree.windowsPath("missing");
        QVERIFY(typeAndScan(window, missing));
        QCOMPARE(m_boxes.boxes.size(), 1);
        QCOMPARE(m_boxes.boxes[0].text,
                 QStringLiteral("The folder / drive entered is not valid or could not be found."));
        QCOMPARE(m_boxes.boxes[0].title, QStringLiteral("Error"));
        QCOMPARE(m_boxes.boxes[0].icon, MessageBoxes::Icon::Critical);
        QCOMPARE(treeOutline(window->TreeView1->model()), QStringList{missing});
        // The scan puts a backslash behind the path while it works and takes it off at its end. A
        // scan that stops at the error box leaves it there.
        QCOMPARE(window->Text1->text(), missing + '\\');  // the last step never ran
        QVERIFY(window->RichTextBox1->isEmpty());
        QVERIFY(!window->mnuFileSaveInfo->isEnabled());
        QCOMPARE(pathBoxColour(window), red);
    }

    // The added "\." names the same existing folder, yet the scan ends with a different message
    // from that of a missing folder. The root node keeps the spelling as typed, and no report is
    // written.
    void aScanPathSpelledOtherwiseMeetsUnableToFindThatDirectory() {
        FixtureTree tree;
        tree.file("child.txt");
        frmMain* window = openFrame();
        QVERIFY(typeAndScan(window, tree.windowsPath() + QStringLiteral("\\.")));
        QCOMPARE(m_boxes.texts(), QStringList{QStringLiteral("Unable to find that directory")});
        QCOMPARE(m_boxes.boxes[0].title, QStringLiteral("Error"));
        QCOMPARE(m_boxes.boxes[0].icon, MessageBoxes::Icon::Critical);
        QCOMPARE(treeOutline(window->TreeView1->model()), QStringList{tree.windowsPath() + "\\."});
        QVERIFY(window->RichTextBox1->isEmpty());
    }

    // Checks the whole run of captions, order included. Four sub-folders make steps of 25 percent
    // in the walk; the report then counts five nodes, the root and the four folders, in steps of
    // 20 percent.
    void captionsOfFourSubFoldersThenTheReportStage() {
        FixtureTree tree;
        tree.folder("a").folder("b").folder("c").folder("d");
        frmMain* window = openFrame();
        window->Text1->setText(tree.windowsPath());
        QVERIFY(settled());
        QStringList captions;
        // Connected once the path check has settled, and the scan is started directly instead of
        // through typeAndScan, so captions caused by typing stay out of the exact list below.
        connect(window, &QWidget::windowTitleChanged, window,
                [&](const QString& title) { captions << title; });
        window->Command1_Click();
        QVERIFY(settled());
        QCOMPARE(captions, (QStringList{tree.windowsPath() + '\\', QString(), "25.00% Loaded...",
                                        "50.00% Loaded...", "75.00% Loaded...", "100.00% Loaded...",
                                        "20.00%  Loaded Results...", "40.00%  Loaded Results...",
                                        "60.00%  Loaded Results...", "80.00%  Loaded Results...",
                                        "100.00%  Loaded Results...", tree.windowsPath()}));
    }

    // Window a is checked after b has scanned as well, so a tree, report or title shared between
    // the two windows would show up as b's content in a.
    void twoWindowsKeepTheirOwnScans() {
        FixtureTree first, second;
        first.file("one.txt");
        second.folder("two");
        frmMain* a = openFrame();
        frmMain* b = scanWindows().openSecondary();
        QVERIFY(typeAndScan(a, first.windowsPath()));
        QVERIFY(typeAndScan(b, second.windowsPath()));
        QCOMPARE(treeOutline(a->TreeView1->model()),
                 (QStringList{first.windowsPath(), "  one.txt"}));
        QCOMPARE(treeOutline(b->TreeView1->model()), (QStringList{second.windowsPath(), "  two"}));
        QCOMPARE(report(a), reportHeader(first.windowsPath(), 0, 1) + first.windowsPath() + "\n" +
                                first.windowsPath() + "\\one.txt\n");
        QCOMPARE(a->windowTitle(), first.windowsPath());
        QCOMPARE(b->windowTitle(), second.windowsPath());
    }

    void anUnreadableFolderIsListedSkippedAndToldAfterTheReport() {
        FixtureTree tree;
        tree.file("closed/secret.txt").file("open/x.txt");
        // The fault is set for this one path. The folder itself stays in place, so its parent can
        // still list it, while listing what is in it fails with EACCES.
        HostFaults::failFolderListing(tree.windowsPath("closed"), EACCES);
        frmMain* window = throughHostFaults(openFrame());
        // Both flags start at the value that fails the test, so the checks below also fail if the
        // box is not shown and the callback does not run.
        bool reportWrittenFirst = false;
        bool progressShownWithTheBox = true;
        // The state is read at the moment the box comes up. After the scan has ended it could no
        // longer be told whether the report was written before the box or after it.
        m_boxes.onBox = [&](const MessageBoxes::Box&) {
            reportWrittenFirst = !window->RichTextBox1->isEmpty();
            progressShownWithTheBox = progressShown(window);
        };
        // The progress view shows while the walk runs, and never over the report's writing.
        bool progressShownWhileWalking = false;
        bool progressShownWhileWriting = false;
        // Progress texts with "Results" in them belong to the report stage and the others to the
        // walk, so the text decides which flag is set.
        connect(&window->folderScan(), &FolderScan::progress, window, [&](const QString& text) {
            bool& shown = text.contains(QStringLiteral("Results")) ? progressShownWhileWriting
                                                                  : progressShownWhileWalking;
            // Once true, a flag stays true, so one signal with the view showing is enough,
            // whatever the later signals find.
            shown = shown || progressShown(window);
        });
        QVERIFY(typeAndScan(window, tree.windowsPath()));
        QCOMPARE(treeOutline(window->TreeView1->model()),
                 (QStringList{tree.windowsPath(), "  closed", "  open", "    x.txt"}));
        // The closed folder counts as a folder, which makes 2 with open. The file inside it was
        // not seen, so x.txt is the one file counted.
        QVERIFY(report(window).startsWith(reportHeader(tree.windowsPath(), 2, 1)));
        QCOMPARE(m_boxes.boxes.size(), 1);
        QVERIFY(reportWrittenFirst);
        QVERIFY(progressShownWhileWalking);
        QVERIFY(!progressShownWhileWriting);
        QVERIFY(!progressShownWithTheBox);
        QVERIFY(!progressShown(window));
        QVERIFY(m_boxes.boxes[0].text.contains(QStringLiteral("1 folder could not be read")));
        QVERIFY(m_boxes.boxes[0].text.contains(tree.windowsPath("closed").replace('/', '\\')));
        QCOMPARE(window->windowTitle(), tree.windowsPath());
    }

    // Every skipped folder can be read and copied: the box names the first five, its details
    // list them all, in walk order.
    void manyUnreadableFoldersAreAllListed() {
        FixtureTree tree;
        QStringList closed;
        // Eight folders are three more than the box names. Single digits keep the names in number
        // order when sorted, so the list gathered here is also the order of the walk.
        for (int i = 1; i <= 8; ++i) {
            const QString name = QStringLiteral("closed%1").arg(i);
            tree.file(name + QStringLiteral("/secret.txt"));
            HostFaults::failFolderListing(tree.windowsPath(name), EACCES);
            closed << tree.windowsPath(name);
        }
        frmMain* window = throughHostFaults(openFrame());
        QVERIFY(typeAndScan(window, tree.windowsPath()));
        QCOMPARE(m_boxes.boxes.size(), 1);
        const MessageBoxes::Box& box = m_boxes.boxes[0];
        // The first five paths go into the text and 8 - 5 = 3 is the number left over. The details
        // repeat those five, so they can be copied as a complete list.
        QCOMPARE(box.text, QStringLiteral("8 folders could not be read and were skipped:\n") +
                               closed.mid(0, 5).join(u'\n') +
                               QStringLiteral("\n... and 3 more: Show Details lists them all."));
        QCOMPARE(box.details, closed.join(u'\n'));
        QCOMPARE(box.icon, MessageBoxes::Icon::Exclamation);
    }

    // A scanned folder that may be entered but not listed is skipped like any unreadable one:
    // the report of an empty folder, and the same plain box, not an unexpected error.
    void anUnreadableScannedFolderGetsThePlainBox() {
        FixtureTree tree;
        tree.file("shut/secret.txt");
        const QString shut = tree.windowsPath("shut");
        HostFaults::failFolderListing(shut, EACCES);
        frmMain* window = throughHostFaults(openFrame());
        QVERIFY(typeAndScan(window, shut));
        // One skipped folder takes the singular wording, and with no more than five to name the
        // text has no line about further ones.
        QCOMPARE(
            m_boxes.texts(),
            QStringList{QStringLiteral("1 folder could not be read and was skipped:\n") + shut});
        QCOMPARE(m_boxes.boxes[0].details, shut);
        QCOMPARE(treeOutline(window->TreeView1->model()), QStringList{shut});
        // The scanned folder is skipped but not counted: both numbers are 0, and its own path is
        // the one node line.
        QCOMPARE(report(window), reportHeader(shut, 0, 0) + shut + u'\n');
        QCOMPARE(window->caption(), shut);
    }

    // The same with the host's own permissions: mode 711, entered but not listed.
    void aRealScannedFolderThatCannotBeListed() {
        if (runningAsRoot())
            QSKIP("permissions do not stop root; the injected case covers it");
        FixtureTree tree;
        tree.file("shut/secret.txt");
        // No read permission is given to anyone, while the execute permission lets the folder be
        // entered. Listing it therefore fails even for its owner.
        QVERIFY(QFile::setPermissions(tree.hostPath("shut"), QFile::ExeOwner | QFile::ExeGroup |
                                                                 QFile::ExeOther |
                                                                 QFile::WriteOwner));
        frmMain* window = openFrame();
        QVERIFY(typeAndScan(window, tree.windowsPath("shut")));
        // The owner's read permission comes back before the comparison, which on a failure would
        // leave the slot with the folder still closed.
        QFile::setPermissions(tree.hostPath("shut"),
                              QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(m_boxes.texts(),
                 QStringList{QStringLiteral("1 folder could not be read and was skipped:\n") +
                             tree.windowsPath("shut")});
    }

    void aRealUnreadableFolderWhenNotRoot() {
        if (runningAsRoot())
            QSKIP("permissions do not stop root; the injected case covers it");
        FixtureTree tree;
        tree.file("closed/secret.txt");
        tree.lockFolder("closed");
        frmMain* window = openFrame();
        QVERIFY(typeAndScan(window, tree.windowsPath()));
        // The locked folder still has its node, because its name comes from listing the parent.
        // Its file is missing from the tree.
        QCOMPARE(treeOutline(window->TreeView1->model()),
                 (QStringList{tree.windowsPath(), "  closed"}));
        QCOMPARE(m_boxes.boxes.size(), 1);
    }

    void searchRunsEvenWhileTheScanButtonIsDisabled() {
        FixtureTree tree;
        frmMain* window = openFrame();
        window->Text1->setText(tree.windowsPath("nothing"));
        QVERIFY(settled());
        QVERIFY(!window->Command1->isEnabled());
        // The menu command does not depend on the button's state: it starts a scan of the missing
        // folder, which ends in the error box and a tree of one node.
        window->mnuSearch->trigger();
        QVERIFY(settled());
        QCOMPARE(treeOutline(window->TreeView1->model()), QStringList{tree.windowsPath("nothing")});
        QCOMPARE(m_boxes.boxes.size(), 1);
        QCOMPARE(m_boxes.boxes[0].title, QStringLiteral("Error"));
    }

    void enterInThePathBoxOrTheTreeRunsTheScan() {
        FixtureTree tree;
        tree.file("f.txt");
        frmMain* window = openFrame();
        window->Text1->setText(tree.windowsPath());
        QVERIFY(settled());
        QTest::keyClick(window->Text1, Qt::Key_Return);
        QVERIFY(settled());
        QCOMPARE(treeOutline(window->TreeView1->model()),
                 (QStringList{tree.windowsPath(), "  f.txt"}));
        // In the tree too; but not while the scan button is disabled.
        tree.file("g.txt");
        // The file g.txt was added after the first scan, so the outline grows from two lines to
        // three only if this key really started a new scan. Key_Enter is the keypad's key, so both
        // Enter keys are covered.
        QTest::keyClick(window->TreeView1, Qt::Key_Enter);
        QVERIFY(settled());
        QCOMPARE(treeOutline(window->TreeView1->model()).size(), 3);
        window->Text1->setText(tree.windowsPath("gone"));
        QVERIFY(settled());
        // The missing folder has disabled the scan button. A scan started here would have replaced
        // the tree by the single node "gone", so the three lines still there show that none ran.
        QTest::keyClick(window->TreeView1, Qt::Key_Return);
        QVERIFY(settled());
        QCOMPARE(treeOutline(window->TreeView1->model()).size(), 3);
    }

    // The second scan fails on purpose: it writes no report of its own, so whatever the first scan
    // left in the tree, the report or the save command would still be there to see.
    void aNewScanStartsFromAClearedWindow() {
        FixtureTree tree;
        tree.file("f.txt");
        frmMain* window = openFrame();
        QVERIFY(typeAndScan(window, tree.windowsPath()));
        QVERIFY(typeAndScan(window, tree.windowsPath("none")));
        QCOMPARE(treeOutline(window->TreeView1->model()), QStringList{tree.windowsPath("none")});
        QVERIFY(window->RichTextBox1->isEmpty());
        QVERIFY(!window->mnuFileSaveInfo->isEnabled());
    }

    // The report covers every node, also far past what a 16-bit index could count.
    void aTreeOfFortyThousandNodesIsReportedWhole() {
        FixtureTree tree;
        // The numbers are padded to five digits, so the order of the names is that of the numbers
        // and f39999 is the last line of the report. With the root there are 40001 nodes, past
        // 32767, the highest signed 16-bit value.
        for (int i = 0; i < 40000; ++i)
            tree.file(QStringLiteral("f%1").arg(i, 5, 10, QChar('0')));
        frmMain* window = openFrame();
        QVERIFY(typeAndScan(window, tree.windowsPath()));
        QVERIFY(m_boxes.boxes.isEmpty());
        const QString text = report(window);
        QVERIFY(text.startsWith(reportHeader(tree.windowsPath(), 0, 40000)));
        QVERIFY(text.endsWith(tree.windowsPath() + "\\f39999\n"));
        // The header's nine line breaks and one for each of the 40001 nodes give 40010.
        QCOMPARE(window->Label1->text(), QStringLiteral("Number of Lines: 40010"));
        QCOMPARE(window->TreeView1->model()->rowCount(window->TreeView1->model()->index(0, 0)),
                 40000);
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file is included after it
// because the Q_OBJECT class is declared in a source file and not in a header; without it the
// class would lack its meta-object code.
QTEST_MAIN(ScanCommandTest)
#include "test_scan_command.moc"
