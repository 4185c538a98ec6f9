// `foldertrek --report`: the program run without a display writes the file the window's
// File > Save Results saves for the same folder, byte for byte, in each format and spelling;
// it tells unreadable folders and refusals in the window's words.
//
// Run as root, the whole test runs as an unprivileged user (see main), so that a folder without
// permissions is as unreadable to the window as to the program.

#include "scan/ReportView.h"
#include "scan/SaveDialog.h"
#include "scan/frmMain.h"
#include "support/FixtureTree.h"
#include "support/SaveAnswer.h"
#include "support/WindowTest.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int status = -1;
    bool signalled = false;
    QByteArray out;
    QByteArray err;
};

Run runProgram(const QStringList& arguments, const QString& folder = QDir::tempPath()) {
    QProcess program;
    program.setProcessEnvironment(environmentWithoutDisplay());
    program.setWorkingDirectory(folder);
    program.start(QStringLiteral(FOLDERTREK_EXECUTABLE), arguments);
    Run run;
    if (!program.waitForFinished(120000))
        return run;
    run.signalled = program.exitStatus() == QProcess::CrashExit;
    run.status = program.exitCode();
    run.out = program.readAllStandardOutput();
    run.err = program.readAllStandardError();
    return run;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Names of every kind: stand-ins (backslash, colon, control characters, bytes that are not
// UTF-8, a reserved character itself), runs of spaces, characters beyond ASCII and the BMP,
// rich text's own characters, a link.
void namesOfEveryKind(FixtureTree& tree) {
    tree.folder("sub/deeper").file("sub/deeper/inner.txt", 3).file("sub/a.txt", 10);
    tree.rawFile("sub", "back\\slash").rawFile("sub", "drive:colon").rawFile("sub", "line\nfeed");
    tree.rawFile("sub", "tab\there").rawFile("", "caf\xe9").rawFolder("", "\xff\xfe");
    tree.rawFile("sub/deeper", "\xff\xfe deep").rawFile("", "reserved \xef\x9c\x81");
    tree.file("  two  spaces  ").file(QStringLiteral("\u00dcn\u00efc\u00f6d\u00e9 \u20ac"));
    tree.file(QStringLiteral("folder \U0001F4C1")).file("{braces}").symlink("link", "sub");
}

void unreadableFolders(FixtureTree& tree) {
    tree.folder("top/open").file("top/open/a.txt").file("top/locked/secret.txt");
    tree.lockFolder("top/locked");
}

// A tree of 32,767 nodes, the old program's limit: the root, 127 folders of 257 files each.
void nodes32767(FixtureTree& tree) {
    for (int folder = 0; folder < 127; ++folder) {
        const QString name = QStringLiteral("f%1").arg(folder, 3, 10, QLatin1Char('0'));
        tree.folder(name);
        for (int file = 0; file < 257; ++file)
            tree.file(name + QStringLiteral("/file %1.txt").arg(file));
    }
}

using Fixture = void (*)(FixtureTree&);

}  // namespace

Q_DECLARE_METATYPE(Fixture)

class BatchReportTest : public WindowTest {
    Q_OBJECT

private slots:
    void theReportEqualsTheWindowsSave_data() {
        QTest::addColumn<Fixture>("fixture");
        QTest::addColumn<int>("choice");  // the save dialog's file type
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("fileName");
        const struct {
            const char* name;
            Fixture fixture;
        } fixtures[] = {{"names of every kind", namesOfEveryKind},
                        {"unreadable folders", unreadableFolders},
                        {"32,767 nodes", nodes32767}};
        for (const auto& f : fixtures) {
            QTest::addRow("%s, plain text", f.name) << f.fixture << 1 << QStringList() << "r.txt";
            QTest::addRow("%s, rich text by name", f.name)
                << f.fixture << 2 << QStringList() << "r.rtf";
            QTest::addRow("%s, rich text by option", f.name)
                << f.fixture << 2 << QStringList{"--format", "rtf"} << "r.doc";
            QTest::addRow("%s, host paths", f.name)
                << f.fixture << 3 << QStringList{"--paths", "host"} << "r.txt";
            QTest::addRow("%s, standard output", f.name) << f.fixture << 1 << QStringList() << "-";
        }
    }
    void theReportEqualsTheWindowsSave() {
        QFETCH(Fixture, fixture);
        QFETCH(int, choice);
        QFETCH(QStringList, options);
        QFETCH(QString, fileName);
        FixtureTree scanned;
        fixture(scanned);
        if (fixture == unreadableFolders && QDir(scanned.hostPath("top/locked")).isReadable())
            QSKIP("a folder without permissions is readable here (root that could not drop)");
        QTemporaryDir out;

        const QByteArray saved = windowSave(scanned.windowsPath(), out.filePath("window"), choice);
        QVERIFY(!saved.isEmpty());
        const QStringList arguments =
            QStringList{"--report", fileName} + options + QStringList{scanned.hostPath()};
        const Run run = runProgram(arguments, out.path());
        QCOMPARE(run.signalled, false);
        QCOMPARE(run.status, 0);
        const QByteArray written = fileName == "-" ? run.out : readAll(out.filePath(fileName));
        QCOMPARE(written.size(), saved.size());
        QVERIFY(written == saved);
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
                 fileName == "-" ? 0 : 1);  // the program's file, no temporary one

        // The folders that could not be read, one a line, each in the report's spelling.
        QStringList expected;
        if (fixture == unreadableFolders) {
            const QString locked = options.contains("host") ? scanned.hostPath("top/locked")
                                                            : scanned.windowsPath("top/locked");
            expected
                << QStringLiteral("foldertrek: %1: could not be read and was skipped.").arg(locked);
        }
        const QStringList told = QString::fromUtf8(run.err).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(told, expected);
    }

    // In the host spelling every item is its host path, names as their bytes, below the same
    // header as the Windows spelling's.
    void hostPathsAreTheItemsBytes() {
        FixtureTree scanned;
        scanned.rawFolder("", "caf\xe9").rawFile("", "a\\b:c\x01");
        const Run host = runProgram({"--report", "-", "--paths", "host", scanned.hostPath()});
        const Run windows = runProgram({"--report", "-", scanned.hostPath()});
        QCOMPARE(host.status, 0);
        const QList<QByteArray> hostLines = host.out.split('\n');
        const QList<QByteArray> windowsLines = windows.out.split('\n');
        QCOMPARE(hostLines.mid(0, 9), windowsLines.mid(0, 9));
        QCOMPARE(hostLines.mid(9),
                 (QList<QByteArray>{scanned.hostBytes(), scanned.hostBytes() + "/caf\xe9",
                                    scanned.hostBytes() + "/a\\b:c\x01", ""}));
    }

    // A target the window's save refuses is refused the same way, before the folder is walked,
    // and a folder that is not there is told in the window's words.
    void refusalsAreTheWindowsWords_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("folder");
        QTest::newRow("the target is a folder") << "afolder"
                                                << "";
        QTest::newRow("no such folder for the target") << "no/such/r.txt"
                                                       << "";
        QTest::newRow("a read-only file") << "readonly.txt"
                                          << "";
        QTest::newRow("no folder to scan") << "r.txt"
                                           << "not there";
    }
    void refusalsAreTheWindowsWords() {
        QFETCH(QString, target);
        QFETCH(QString, folder);
        FixtureTree scanned;
        scanned.file("a.txt").folder("afolder").file("readonly.txt");
        QVERIFY(QFile::setPermissions(scanned.hostPath("readonly.txt"), QFileDevice::ReadOwner));
        const QString scannedPath =
            folder.isEmpty() ? scanned.hostPath() : scanned.hostPath(folder);
        const QString targetPath = scanned.hostPath(target);

        frmMain* window = openFrame();
        window->Text1->setText(folder.isEmpty() ? scanned.windowsPath()
                                                : scanned.windowsPath(folder));
        window->Command1_Click();
        if (folder.isEmpty()) {
            QTRY_VERIFY(window->mnuFileSaveInfo->isEnabled());
            const SaveAnswer answer(window->CommonDialog1, [&](SaveDialog& dialog) {
                dialog.Filename = targetPath;
                dialog.FilterIndex = 1;
            });
            window->mnuFileSaveInfo->trigger();
        }
        QTRY_COMPARE(m_boxes.texts().size(), 1);
        const QString told = m_boxes.texts().constFirst();

        const QStringList before = entriesOf(scanned.hostPath());
        const Run run = runProgram({"--report", targetPath, scannedPath});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, QByteArray());
        const QString prefix = folder.isEmpty() ? QString() : scannedPath + QStringLiteral(": ");
        QCOMPARE(QString::fromUtf8(run.err),
                 "foldertrek: " + prefix + QString(told).replace(u'\n', u' ') + u'\n');
        QCOMPARE(entriesOf(scanned.hostPath()), before);
    }

private:
    // What the window saves for the folder, as the file type `choice`.
    QByteArray windowSave(const QString& folder, const QString& file, int choice) {
        frmMain* window = openFrame();
        if (!typeAndScan(window, folder) || !window->mnuFileSaveInfo->isEnabled())
            return {};
        m_boxes.reset();  // the box of unreadable folders
        const SaveAnswer answer(window->CommonDialog1, [&](SaveDialog& dialog) {
            dialog.Filename = file;
            dialog.FilterIndex = choice;
        });
        window->mnuFileSaveInfo->trigger();
        if (!settled())
            return {};
        const QByteArray saved = readAll(file);
        QFile::remove(file);
        return saved;
    }

    static QStringList entriesOf(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot);
    }
};

// As root, a folder without permissions is readable all the same: the test drops to an
// unprivileged user first, in a temporary folder of that user's.
int main(int argc, char** argv) {
    if (::geteuid() == 0) {
        constexpr uid_t nobody = 65534;
        const QByteArray own = qgetenv("TMPDIR").isEmpty() ? QByteArray("/tmp") : qgetenv("TMPDIR");
        const QByteArray theirs = own + "/unprivileged";
        if (::mkdir(theirs.constData(), 0700) == 0 &&
            ::chown(theirs.constData(), nobody, nobody) == 0 &&
            ::chmod(own.constData(), 0711) == 0 && ::setgroups(0, nullptr) == 0 &&
            ::setgid(nobody) == 0 && ::setuid(nobody) == 0) {
            qputenv("TMPDIR", theirs);
            qputenv("HOME", theirs);
            qputenv("XDG_RUNTIME_DIR", theirs);
        }
    }
    QApplication application(argc, argv);
    BatchReportTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_batch_report.moc"
