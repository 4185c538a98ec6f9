// The real save dialog, answered as a person would (a text typed into its file name box, Enter):
// names in the program's own path grammar reach the host file they name, folders open, an
// existing item is replaced only after the question, and the columns show their texts.
#include "platform/DriveTable.h"
#include "platform/HostItem.h"
#include "scan/ReportView.h"
#include "scan/SaveDialog.h"
#include "support/FixtureTree.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxRecorder.h"
#include "support/ModalWindow.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QSettings>
#include <QStyle>

#include <sys/stat.h>
#include <cerrno>

namespace {

const QByteArray report = QByteArrayLiteral("-----------Foldertrek RESULTS-----------\nC:\\x\n");

// $HOME for as long as it lives.
class HomeFolder {
public:
    explicit HomeFolder(const QByteArray& home) : m_saved(qgetenv("HOME")) {
        qputenv("HOME", home);
    }
    ~HomeFolder() { qputenv("HOME", m_saved); }
    HomeFolder(const HomeFolder&) = delete;
    HomeFolder& operator=(const HomeFolder&) = delete;

private:
    QByteArray m_saved;
};

// Every file and folder below a folder, relative, sorted.
QStringList entriesBelow(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What happened in the dialog while the texts were typed.
struct DialogVisit {
    QStringList foldersShown;  // the dialog's folder before each text was typed
    bool stillOpen = false;    // the dialog was still open after the last text (then cancelled)
};

// Runs Save Results with the dialog answered once it is up: picks the file type, then types each
// text into the file name box and presses Enter. A dialog still open after the last text (or
// after a failed check) is cancelled.
DialogVisit saveTyping(frmMain* window, const QStringList& texts, int choice = 1) {
    DialogVisit visit;
    const auto answer = [&visit, texts, choice](QFileDialog* dialog) {
        dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->setCurrentIndex(choice - 1);
        auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(nameBox != nullptr);
        for (const QString& text : texts) {
            visit.foldersShown << dialog->directory().absolutePath();
            nameBox->setText(text);
            QTest::keyClick(nameBox, Qt::Key_Return);
        }
        visit.stillOpen = dialog->isVisible();
    };
    withModalWindow<QFileDialog>([window] { window->mnuFileSaveInfo->trigger(); }, answer,
                                 [](QFileDialog* dialog) { dialog->reject(); });
    return visit;
}

// The window showing a folder in its path box, with a report to save.
frmMain* windowShowing(frmMain* window, const QString& folder) {
    window->Text1->setText(folder);
    window->RichTextBox1->assign(report);
    return window;
}

}  // namespace

class SaveDialogTest : public WindowTest {
    Q_OBJECT

private slots:
    // Qt's dialog keeps its own state (column widths, last folders) in the user's settings.
    void initTestCase() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_sandbox.folder());
    }

    // The dialog shows K:\shown (the scanned folder); K: is a fixture folder.
    void typedNamesReachTheFileTheyName_data() {
        // %C stands for the fixture's own path on C:, %H for its host path; home is K:\out.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain name") << "w.txt"
                                    << "shown/w.txt";
        QTest::newRow("absolute") << "K:\\out\\w.txt"
                                  << "out/w.txt";
        QTest::newRow("absolute, lower-case drive") << "k:\\out\\w.txt"
                                                    << "out/w.txt";
        QTest::newRow("absolute on another drive") << "%C\\out\\c.txt"
                                                   << "out/c.txt";
        QTest::newRow("from the drive's root") << "\\out\\w.txt"
                                               << "out/w.txt";
        QTest::newRow("below the shown folder") << "sub\\w.txt"
                                                << "shown/sub/w.txt";
        QTest::newRow("forward slashes") << "sub/w.txt"
                                         << "shown/sub/w.txt";
        QTest::newRow("up and across") << "..\\out\\.\\w.txt"
                                       << "out/w.txt";
        QTest::newRow("doubled separators") << "K:\\\\out\\\\w.txt"
                                            << "out/w.txt";
        QTest::newRow("drive-relative on the shown drive") << "K:w.txt"
                                                           << "shown/w.txt";
        QTest::newRow("host path") << "%H/out/w.txt"
                                   << "out/w.txt";
        QTest::newRow("host path, cleaned") << "%H//shown/../out/./w.txt"
                                            << "out/w.txt";
        QTest::newRow("home") << "~/w.txt"
                              << "out/w.txt";
        QTest::newRow("home, a folder below") << "~/../shown/sub/w.txt"
                                              << "shown/sub/w.txt";
        QTest::newRow("no extension: the chosen type's") << "w"
                                                         << "shown/w.txt";
        QTest::newRow("no extension, host path") << "%H/out/w"
                                                 << "out/w.txt";
        QTest::newRow("an extension of its own") << "w.log"
                                                 << "shown/w.log";
        QTest::newRow("a dotted folder, no extension") << "..\\out\\w"
                                                       << "out/w.txt";
    }
    void typedNamesReachTheFileTheyName() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        FixtureTree tree;
        tree.folder("shown/sub").folder("out");
        mapDriveK(tree);
        typed.replace(QStringLiteral("%C"), tree.windowsPath());
        typed.replace(QStringLiteral("%H"), tree.hostPath());
        const HomeFolder home(tree.hostBytes("out"));
        const QStringList before = entriesBelow(tree.hostPath());

        frmMain* window = windowShowing(openFrame(), QStringLiteral("K:\\shown"));
        QVERIFY(settled());
        const DialogVisit visit = saveTyping(window, {typed});
        QVERIFY(settled());

        QCOMPARE(visit.foldersShown, QStringList{tree.hostPath("shown")});
        QVERIFY(!visit.stillOpen);
        QCOMPARE(m_boxes.texts(), QStringList());
        QCOMPARE(contentOf(tree.hostPath(written)), report);
        QStringList expected = before;
        expected << written;
        expected.sort();
        QCOMPARE(entriesBelow(tree.hostPath()), expected);
    }

    // Texts that name no file that can be written: the dialog closes, the save's box says why,
    // nothing is written anywhere.
    void typedNamesThatCannotBeWritten_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("box");
        QTest::newRow("folder that does not exist")
            << "K:\\nope\\w.txt"
            << "The file \"K:\\nope\\w.txt\" could not be written.\n"
               "The path was not found: the folder does not exist.";
        QTest::newRow("relative, folder that does not exist")
            << "nope\\w.txt"
            << "The file \"K:\\shown\\nope\\w.txt\" could not be written.\n"
               "The path was not found: the folder does not exist.";
        QTest::newRow("a folder meant, none there")
            << "gone\\"
            << "The file \"K:\\shown\\gone\\\" could not be written.\n"
               "The path was not found: the folder does not exist.";
        QTest::newRow("drive that does not exist")
            << "Q:\\w.txt"
            << "The file \"Q:\\w.txt\" could not be written.\nThe drive does not exist.";
        QTest::newRow("colon inside a name") << "a\\b:c.txt"
                                             << "The file \"K:\\shown\\a\\b:c.txt\" could not be "
                                                "written.\nThe file name is not valid.";
    }
    void typedNamesThatCannotBeWritten() {
        QFETCH(QString, typed);
        QFETCH(QString, box);
        FixtureTree tree;
        tree.folder("shown");
        m_sandbox.setRaw("Drives/Q", QString());
        mapDriveK(tree);
        const QStringList before = entriesBelow(tree.hostPath());

        frmMain* window = windowShowing(openFrame(), QStringLiteral("K:\\shown"));
        QVERIFY(settled());
        const DialogVisit visit = saveTyping(window, {typed});
        QVERIFY(settled());

        QVERIFY(!visit.stillOpen);
        QCOMPARE(m_boxes.texts(), QStringList{box});
        QCOMPARE(entriesBelow(tree.hostPath()), before);
    }

    // A typed folder opens in the dialog; the next name goes there.
    void aTypedFolderOpens() {
        FixtureTree tree;
        tree.folder("shown").folder("out");
        mapDriveK(tree);
        frmMain* window = windowShowing(openFrame(), QStringLiteral("K:\\shown"));
        QVERIFY(settled());
        const DialogVisit visit =
            saveTyping(window, {QStringLiteral("K:\\out"), QStringLiteral("w.txt")});
        QVERIFY(settled());
        QCOMPARE(visit.foldersShown, (QStringList{tree.hostPath("shown"), tree.hostPath("out")}));
        QCOMPARE(contentOf(tree.hostPath("out/w.txt")), report);
        QCOMPARE(window->CommonDialog1->Filename, QStringLiteral("K:\\out\\w.txt"));
    }

    // An existing item is replaced only after the question; "No" leaves the dialog open. A named
    // pipe is asked about too, but then refused by the save.
    void replacingAsksFirst_data() {
        QTest::addColumn<bool>("pipe");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("afterQuestion");
        QTest::newRow("file, No") << false << false << QByteArray("old\n") << QStringList();
        QTest::newRow("file, Yes") << false << true << report << QStringList();
        QTest::newRow("named pipe, Yes")
            << true << true << QByteArray()
            << QStringList{
                   "The file \"K:\\out\\r.txt\" could not be written.\n"
                   "It is a named pipe (FIFO), not a file."};
    }
    void replacingAsksFirst() {
        QFETCH(bool, pipe);
        QFETCH(bool, yes);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, afterQuestion);
        FixtureTree tree;
        tree.folder("out");
        if (pipe) {
            QVERIFY(::mkfifo(tree.hostBytes("out/r.txt").constData(), 0644) == 0);
        } else {
            QFile old(tree.hostPath("out/r.txt"));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old\n");
        }
        mapDriveK(tree);
        frmMain* window = windowShowing(openFrame(), QStringLiteral("K:\\"));
        QVERIFY(settled());
        m_boxes.answers << (yes ? MessageBoxes::Answer::Yes : MessageBoxes::Answer::No);
        const DialogVisit visit = saveTyping(window, {QStringLiteral("out\\r.txt")});
        QVERIFY(settled());

        QVERIFY(!m_boxes.boxes.isEmpty());
        const MessageBoxes::Box& question = m_boxes.boxes.constFirst();
        QCOMPARE(question.text,
                 QStringLiteral("K:\\out\\r.txt already exists.\nDo you want to replace it?"));
        QCOMPARE(question.title, QStringLiteral("Save Information"));
        QCOMPARE(question.buttons, MessageBoxes::Buttons::YesNo);
        QCOMPARE(visit.stillOpen, !yes);
        QCOMPARE(m_boxes.texts().mid(1), afterQuestion);
        if (pipe)
            QVERIFY(QFileInfo(tree.hostPath("out/r.txt")).isFile() == false);
        else
            QCOMPARE(contentOf(tree.hostPath("out/r.txt")), content);
        QCOMPARE(entriesBelow(tree.hostPath()), (QStringList{"out", "out/r.txt"}));
    }

    // A name without an extension gets the chosen type's; "All Files" adds none.
    void aNameWithoutAnExtensionGetsTheChosenTypes_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("Text File") << 1 << "out/r.txt" << report.left(12);
        QTest::newRow("RTF Format") << 2 << "out/r.rtf" << QByteArray("{\\rtf1");
        QTest::newRow("Text File, Linux paths") << 3 << "out/r.txt" << report.left(12);
        QTest::newRow("All Files") << 4 << "out/r" << report.left(12);
    }
    void aNameWithoutAnExtensionGetsTheChosenTypes() {
        QFETCH(int, choice);
        QFETCH(QString, written);
        QFETCH(QByteArray, start);
        FixtureTree tree;
        tree.folder("out");
        frmMain* window = windowShowing(openFrame(), tree.windowsPath("out"));
        QVERIFY(settled());
        const DialogVisit visit = saveTyping(window, {QStringLiteral("r")}, choice);
        QVERIFY(settled());
        QVERIFY(!visit.stillOpen);
        QCOMPARE(entriesBelow(tree.hostPath()), (QStringList{"out", written}));
        QVERIFY(contentOf(tree.hostPath(written)).startsWith(start));
        QCOMPARE(window->CommonDialog1->Filename, tree.windowsPath(written).replace(u'/', u'\\'));
    }

    // A shown folder whose name is not valid UTF-8 is saved into as itself, not into the
    // sibling whose name a decoder's U+FFFD would spell.
    void aFolderNameThatIsNotUtf8KeepsItsBytes() {
        FixtureTree tree;
        tree.rawFolder("", "D\xff").rawFolder("", "D\xef\xbf\xbd");
        const QString shown = tree.windowsPath() + QStringLiteral("\\D\uF7FF");
        frmMain* window = windowShowing(openFrame(), shown);
        QVERIFY(settled());
        QCOMPARE(pathBoxColour(window), white);
        const DialogVisit visit = saveTyping(window, {QStringLiteral("w.txt")});
        QVERIFY(settled());
        QVERIFY(!visit.stillOpen);
        QCOMPARE(m_boxes.texts(), QStringList());
        QCOMPARE(window->CommonDialog1->Filename, shown + QStringLiteral("\\w.txt"));
        QCOMPARE(HostItem::itself(tree.hostBytes() + "/D\xff/w.txt").length, qint64(report.size()));
        QCOMPARE(HostItem::itself(tree.hostBytes() + "/D\xef\xbf\xbd/w.txt").error, ENOENT);
    }

    // The file type picked in the dialog still decides the format.
    void theFileTypePickedDecidesTheFormat() {
        FixtureTree tree;
        tree.folder("out");
        frmMain* window = windowShowing(openFrame(), tree.windowsPath("out"));
        QVERIFY(settled());
        const DialogVisit visit = saveTyping(window, {QStringLiteral("r.txt")}, 2);
        QVERIFY(settled());
        QVERIFY(contentOf(tree.hostPath("out/r.txt")).startsWith("{\\rtf1"));
        QCOMPARE(window->CommonDialog1->FilterIndex, 2);
    }

    // The detail view's columns are as wide as the texts of the rows in view, and the dialog
    // as wide as its columns.
    void columnsShowTheirTexts() {
        FixtureTree tree;
        tree.file("out/a rather long name for a report file.txt", 123456)
            .file("out/notes.txt", 10)
            .folder("out/sub");
        frmMain* window = windowShowing(openFrame(), tree.windowsPath("out"));
        QVERIFY(settled());
        bool checked = false;
        const auto look = [&](QFileDialog* dialog) {
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            QVERIFY(view != nullptr);
            QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 3);
            // A cell's text has a margin on each side; the name's also has its icon.
            const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
            const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize) + margins;
            const auto textsThatDoNotFit = [view, margins, icon] {
                QStringList texts;
                const QFontMetrics metrics(view->font());
                const QModelIndex root = view->rootIndex();
                for (int row = 0; row < view->model()->rowCount(root); ++row) {
                    for (int column = 0; column < view->header()->count(); ++column) {
                        const QString text =
                            view->model()->index(row, column, root).data().toString();
                        const int room =
                            view->columnWidth(column) - margins - (column == 0 ? icon : 0);
                        if (metrics.horizontalAdvance(text) > room)
                            texts << text;
                    }
                }
                return texts;
            };
            QTRY_COMPARE(textsThatDoNotFit(), QStringList());
            int columns = 0;
            for (int column = 0; column < view->header()->count(); ++column)
                columns += view->columnWidth(column);
            QVERIFY(columns <= view->viewport()->width());
            checked = true;
        };
        withModalWindow<QFileDialog>([window] { window->mnuFileSaveInfo->trigger(); }, look,
                                     [](QFileDialog* dialog) { dialog->reject(); });
        QVERIFY(checked);
    }

private:
    // Drive K: is the fixture folder from here on.
    void mapDriveK(const FixtureTree& tree) {
        m_sandbox.setRaw("Drives/K", tree.hostPath());
        DriveTable::reload();
    }
};

QTEST_MAIN(SaveDialogTest)
#include "test_save_dialog.moc"
