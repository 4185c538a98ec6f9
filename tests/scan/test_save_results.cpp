// File > Save Results: the dialog's settings, the format chosen by the filter alone, cancelling,
// the rich text read back, and a target that cannot be written.
#include "platform/WinPath.h"
#include "scan/ReportView.h"
#include "scan/SaveDialog.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxRecorder.h"
#include "support/SaveAnswer.h"
#include "support/WindowTest.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocumentFragment>

namespace {

// A file that cannot be opened reads as empty. The contents the tests expect are not empty, so a
// missing file still fails them.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Braces and the backslash are control characters in RTF and must come out escaped there. The
// second line adds accented letters, a three-byte character and one outside the 16-bit range,
// which takes a surrogate pair.
const QByteArray sampleText = QByteArrayLiteral(
    "Line with {braces} and \\ backslash\n"
    "Ünïcödé \xe2\x82\xac and \xf0\x9f\x93\x81\n");

}  // namespace

// Each test fills the results box, sets up a SaveAnswer whose callback fills in the dialog, and
// only then triggers the menu action. settled() comes before the checks, which look at the files
// on disk or the message boxes recorded.
class SaveResultsTest : public WindowTest {
    Q_OBJECT

private slots:
    void dialogSettingsAndPlainOrRichTextByTheChoice_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("rich");
        // In each row the extension points to the other format, so a save that went by the name
        // would fail.
        QTest::newRow("text choice, .rtf name") << 1 << "report.rtf" << false;
        QTest::newRow("rtf choice, .txt name") << 2 << "report.txt" << true;
        QTest::newRow("all files choice, .rtf name") << 4 << "report.rtf" << false;
    }
    void dialogSettingsAndPlainOrRichTextByTheChoice() {
        QFETCH(int, choice);
        QFETCH(QString, fileName);
        QFETCH(bool, rich);
        QTemporaryDir folder;
        frmMain* window = openFrame();
        window->Text1->setText(QStringLiteral("C:\\tmp"));
        window->RichTextBox1->assign(sampleText);
        SaveDialog seen(nullptr);
        const SaveAnswer answer(window->CommonDialog1, [&](SaveDialog& dialog) {
            // The settings are copied before the callback overwrites FilterIndex, or
            // seen.FilterIndex would hold the answer instead of the 0 the dialog came with.
            seen.DialogTitle = dialog.DialogTitle;
            seen.InitDir = dialog.InitDir;
            seen.Filter = dialog.Filter;
            seen.FilterIndex = dialog.FilterIndex;
            dialog.Filename = folder.filePath(fileName);
            dialog.FilterIndex = choice;
        });
        window->mnuFileSaveInfo->trigger();
        QVERIFY(settled());
        QCOMPARE(seen.DialogTitle, QStringLiteral("Save Information"));
        QCOMPARE(seen.InitDir, QStringLiteral("C:\\tmp"));
        // Label and pattern alternate, and FilterIndex counts the pairs from 1: 2 is RTF, 4 is All
        // Files.
        QCOMPARE(seen.Filter, QStringLiteral("Text File (*.txt)|*.txt|RTF Format (*.rtf)|*.rtf|"
                                             "Text File, Linux paths (*.txt)|*.txt|"
                                             "All Files (*.*)|*.*|"));
        QCOMPARE(seen.FilterIndex, 0);
        const QByteArray written = readAll(folder.filePath(fileName));
        if (rich) {
            QVERIFY(written.startsWith("{\\rtf1"));
            // trimmed() allows for whitespace after the closing brace.
            QVERIFY(written.trimmed().endsWith('}'));
            QVERIFY(written.contains("\\{braces\\}"));
            QVERIFY(written.contains("\\\\ backslash"));
        } else {
            QCOMPARE(written, sampleText);
        }
        QVERIFY(m_boxes.boxes.isEmpty());
        // Hidden files are listed too, so a temporary file left by the save would show up.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
    }

    void cancellingWritesNothingAndShowsNothing() {
        QTemporaryDir folder;
        frmMain* window = openFrame();
        window->RichTextBox1->assign(sampleText);
        const SaveAnswer answer(window->CommonDialog1, [&](SaveDialog& dialog) {
            dialog.Filename = folder.filePath("never.txt");
            // An index of 0 stands for a cancelled dialog, and it has to win over the file name
            // set just above.
            dialog.FilterIndex = 0;
        });
        window->mnuFileSaveInfo->trigger();
        QVERIFY(settled());
        QVERIFY(QDir(folder.path()).isEmpty());
        QVERIFY(m_boxes.boxes.isEmpty());
        QCOMPARE(window->RichTextBox1->bytes(), sampleText);
    }

    void anExistingFileIsReplaced() {
        QTemporaryDir folder;
        QFile old(folder.filePath("r.txt"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old text is longer than the new one, so a save that wrote over it without truncating
        // would leave a tail.
        old.write("an older and much longer content than the new one\n");
        // Closing flushes the buffered text to disk before the save replaces the file.
        old.close();
        frmMain* window = openFrame();
        window->RichTextBox1->assign(QByteArrayLiteral("new\n"));
        const SaveAnswer answer(window->CommonDialog1, [&](SaveDialog& dialog) {
            dialog.Filename = folder.filePath("r.txt");
            dialog.FilterIndex = 1;
        });
        window->mnuFileSaveInfo->trigger();
        QVERIFY(settled());
        QCOMPARE(readAll(folder.filePath("r.txt")), QByteArrayLiteral("new\n"));
    }

    void richTextReadsBackWithUnrtf() {
        // A separate program reads the file back, so the escapes must mean something outside this
        // code too. Without it the test is skipped, not failed.
        const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
        if (unrtf.isEmpty())
            QSKIP("unrtf is not installed");
        QTemporaryDir folder;
        frmMain* window = openFrame();
        window->RichTextBox1->assign(sampleText);
        const SaveAnswer answer(window->CommonDialog1, [&](SaveDialog& dialog) {
            dialog.Filename = folder.filePath("r.rtf");
            dialog.FilterIndex = 2;
        });
        window->mnuFileSaveInfo->trigger();
        QVERIFY(settled());
        QProcess process;
        // unrtf's text output is ASCII only; its HTML output keeps every character as an entity.
        process.start(unrtf, {QStringLiteral("--html"), folder.filePath("r.rtf")});
        // The output is complete only once the process has ended; the wait is 30 seconds at most.
        QVERIFY(process.waitForFinished(30000));
        const QString text =
            QTextDocumentFragment::fromHtml(QString::fromUtf8(process.readAllStandardOutput()))
                .toPlainText();
        QVERIFY2(text.contains(QStringLiteral("Line with {braces} and \\ backslash")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Ünïcödé € and \U0001F4C1")), qPrintable(text));
    }

    // The rich text is set in the font the box shows, not in a fixed one.
    void richTextCarriesTheBoxFont_data() {
        // An empty family leaves the box's own font in place, and the size is then unused.
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pointSize");
        QTest::newRow("the box as the window builds it") << QString() << 0;
        QTest::newRow("a font set on the box") << "DejaVu Serif" << 13;
    }
    void richTextCarriesTheBoxFont() {
        QFETCH(QString, family);
        QFETCH(int, pointSize);
        QTemporaryDir folder;
        frmMain* window = openFrame();
        if (!family.isEmpty())
            window->RichTextBox1->setFont(QFont(family, pointSize));
        // QFontInfo gives the font actually in use, so the expected header holds even where the
        // requested family is not installed and another stands in.
        const QFontInfo shown(window->RichTextBox1->font());
        // If the box itself used this family, a save that always wrote that name could pass
        // unnoticed.
        QVERIFY(shown.family() != QStringLiteral("Courier New"));
        window->RichTextBox1->assign(sampleText);
        const SaveAnswer answer(window->CommonDialog1, [&](SaveDialog& dialog) {
            dialog.Filename = folder.filePath("r.rtf");
            dialog.FilterIndex = 2;
        });
        window->mnuFileSaveInfo->trigger();
        QVERIFY(settled());
        const QByteArray written = readAll(folder.filePath("r.rtf"));
        // \fs counts half-points, so a 13 pt font gives \fs26. The space ends the control word, so
        // the number is matched whole: \fs260 would not pass.
        const QByteArray header = "{\\fonttbl{\\f0\\fnil " + shown.family().toUtf8() +
                                  ";}}\n\\uc1\\pard\\plain\\f0\\fs" +
                                  QByteArray::number(qRound(shown.pointSizeF() * 2)) + ' ';
        QVERIFY2(written.contains(header), written.left(200).constData());
    }

    void anUnwritableTargetIsToldAndLeavesNothingBehind_data() {
        QTest::addColumn<QString>("relative");
        QTest::newRow("missing folder") << "no/such/folder/r.txt";
        QTest::newRow("target is a folder") << "afolder";
    }
    void anUnwritableTargetIsToldAndLeavesNothingBehind() {
        QFETCH(QString, relative);
        QTemporaryDir folder;
        // Made in both rows, so one expected listing fits either; in the second row it is the
        // target itself.
        QDir(folder.path()).mkdir("afolder");
        frmMain* window = openFrame();
        window->RichTextBox1->assign(sampleText);
        const QString target = folder.filePath(relative);
        const SaveAnswer answer(window->CommonDialog1, [&](SaveDialog& dialog) {
            dialog.Filename = target;
            dialog.FilterIndex = 1;
        });
        window->mnuFileSaveInfo->trigger();
        QVERIFY(settled());
        // The count is checked first: a failed QCOMPARE returns, so boxes[0] is not read from an
        // empty list.
        QCOMPARE(m_boxes.boxes.size(), 1);
        // The box names the target in the program's own path form, hence fromHost(). The reason
        // that follows the first line is not compared.
        QVERIFY(m_boxes.boxes[0].text.startsWith(
            QStringLiteral("The file \"%1\" could not be written.\n")
                .arg(WinPath::fromHost(QFile::encodeName(target)))));
        QCOMPARE(m_boxes.boxes[0].title, QStringLiteral("Foldertrek"));
        QCOMPARE(
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"afolder"});
        // entryList() does not descend, so the folder's inside needs a check of its own.
        QVERIFY(QDir(folder.filePath("afolder")).isEmpty());
    }
};

QTEST_MAIN(SaveResultsTest)
#include "test_save_results.moc"
