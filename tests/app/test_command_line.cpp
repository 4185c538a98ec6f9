// Foldertrek's command line: what it asks for, the folder's path box text, and the program itself
// run as a child process without a display.

#include "app/CommandLine.h"
#include "app/ProgressLine.h"
#include "platform/HostNames.h"
#include "support/FixtureTree.h"
#include "support/StallingDrive.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <vector>

Q_DECLARE_METATYPE(CommandLine::Request::Action)

namespace {

using Action = CommandLine::Request::Action;

CommandLine::Request readArguments(const QList<QByteArray>& arguments) {
    std::vector<QByteArray> storage{QByteArray("foldertrek")};
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (QByteArray& argument : storage)
        argv.push_back(argument.data());
    return CommandLine::read(int(argv.size()), argv.data());
}

// The program's environment with no display to open: what needs one fails on the X11 platform.
QProcessEnvironment withoutDisplay(const QString& configFolder) {
    QProcessEnvironment environment = environmentWithoutDisplay();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder);
    return environment;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void requests_data() {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QString>("error");
        const QString none;
        QTest::newRow("nothing") << QList<QByteArray>{} << Action::Start << QByteArray() << none;
        QTest::newRow("--help") << QList<QByteArray>{"--help"} << Action::PrintHelp << QByteArray()
                                << none;
        QTest::newRow("-h") << QList<QByteArray>{"-h"} << Action::PrintHelp << QByteArray() << none;
        QTest::newRow("help beside a folder")
            << QList<QByteArray>{"/usr", "--help"} << Action::PrintHelp << QByteArray() << none;
        QTest::newRow("--version")
            << QList<QByteArray>{"--version"} << Action::PrintVersion << QByteArray() << none;
        QTest::newRow("-v") << QList<QByteArray>{"-v"} << Action::PrintVersion << QByteArray()
                            << none;
        QTest::newRow("unknown long option")
            << QList<QByteArray>{"--bogus"} << Action::UsageError << QByteArray()
            << QStringLiteral("Unknown option 'bogus'.");
        QTest::newRow("unknown short option")
            << QList<QByteArray>{"-x", "/usr"} << Action::UsageError << QByteArray()
            << QStringLiteral("Unknown option 'x'.");
        QTest::newRow("two folders")
            << QList<QByteArray>{"/usr", "/tmp"} << Action::UsageError << QByteArray()
            << QStringLiteral("One folder at most, not 2.");
        QTest::newRow("a folder") << QList<QByteArray>{"/usr/include"} << Action::Start
                                  << QByteArray("/usr/include") << none;
        QTest::newRow("Windows-style") << QList<QByteArray>{"C:\\usr\\include"} << Action::Start
                                       << QByteArray("C:\\usr\\include") << none;
        QTest::newRow("upper-case H is a folder")
            << QList<QByteArray>{"/H"} << Action::Start << QByteArray("/H") << none;
        QTest::newRow("empty arguments name nothing")
            << QList<QByteArray>{"", "/srv", ""} << Action::Start << QByteArray("/srv") << none;
        QTest::newRow("a folder that looks like an option, after --")
            << QList<QByteArray>{"--", "-x"} << Action::Start << QByteArray("-x") << none;
        QTest::newRow("Qt's options are left to Qt")
            << QList<QByteArray>{"-platform", "offscreen", "-style=fusion", "-reverse", "/srv"}
            << Action::Start << QByteArray("/srv") << none;
        QTest::newRow("an option's value equal to the folder")
            << QList<QByteArray>{"-qwindowtitle", "x", "x"} << Action::Start << QByteArray("x")
            << none;
        // The folder's bytes come through as the host gave them, also when they are no UTF-8.
        QTest::newRow("bytes that are not UTF-8")
            << QList<QByteArray>{"/tmp/caf\xe9"} << Action::Start << QByteArray("/tmp/caf\xe9")
            << none;
    }
    void requests() {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(Action, action);
        QFETCH(QByteArray, folder);
        QFETCH(QString, error);
        const CommandLine::Request request = readArguments(arguments);
        QCOMPARE(request.action, action);
        QCOMPARE(request.folder, folder);
        QCOMPARE(request.error, error);
    }

    // The report's options: what they ask for, and each way of giving them wrongly.
    void reportRequests_data() {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("richText");
        QTest::addColumn<bool>("hostPaths");
        QTest::addColumn<QString>("error");
        const QString none;
        QTest::newRow("plain text")
            << QList<QByteArray>{"--report", "out.txt", "/usr"} << Action::Report
            << QByteArray("out.txt") << false << false << none;
        QTest::newRow("folder first, value joined")
            << QList<QByteArray>{"/usr", "--report=out.txt"} << Action::Report
            << QByteArray("out.txt") << false << false << none;
        QTest::newRow("standard output")
            << QList<QByteArray>{"--report", "-", "/usr"} << Action::Report << QByteArray("-")
            << false << false << none;
        QTest::newRow(".rtf name gives rich text")
            << QList<QByteArray>{"--report", "r.RTF", "/usr"} << Action::Report
            << QByteArray("r.RTF") << true << false << none;
        QTest::newRow("--format rtf") << QList<QByteArray>{"--report", "-", "--format", "rtf", "/"}
                                      << Action::Report << QByteArray("-") << true << false << none;
        QTest::newRow("--format text over .rtf")
            << QList<QByteArray>{"--report", "r.rtf", "--format=text", "/"} << Action::Report
            << QByteArray("r.rtf") << false << false << none;
        QTest::newRow("--paths host") << QList<QByteArray>{"--paths", "host", "--report", "-", "/"}
                                      << Action::Report << QByteArray("-") << false << true << none;
        QTest::newRow("--paths windows")
            << QList<QByteArray>{"--paths", "windows", "--report", "-", "/"} << Action::Report
            << QByteArray("-") << false << false << none;
        QTest::newRow("a file name that is not UTF-8")
            << QList<QByteArray>{"--report", "caf\xe9.txt", "/"} << Action::Report
            << QByteArray("caf\xe9.txt") << false << false << none;
        QTest::newRow("help wins") << QList<QByteArray>{"--report", "-", "/", "--help"}
                                   << Action::PrintHelp << QByteArray() << false << false << none;
        QTest::newRow("no folder")
            << QList<QByteArray>{"--report", "out.txt"} << Action::UsageError << QByteArray()
            << false << false << QStringLiteral("--report needs the folder to scan.");
        QTest::newRow("no file") << QList<QByteArray>{"--report"} << Action::UsageError
                                 << QByteArray() << false << false
                                 << QStringLiteral("Missing value after '--report'.");
        QTest::newRow("empty file")
            << QList<QByteArray>{"--report=", "/usr"} << Action::UsageError << QByteArray() << false
            << false << QStringLiteral("--report needs a file name, or - for standard output.");
        QTest::newRow("two folders")
            << QList<QByteArray>{"--report", "-", "/usr", "/srv"} << Action::UsageError
            << QByteArray() << false << false << QStringLiteral("One folder at most, not 2.");
        QTest::newRow("unknown format")
            << QList<QByteArray>{"--report", "-", "--format", "html", "/"} << Action::UsageError
            << QByteArray() << false << false
            << QStringLiteral("Unknown format 'html': text or rtf.");
        QTest::newRow("unknown spelling")
            << QList<QByteArray>{"--report", "-", "--paths", "unix", "/"} << Action::UsageError
            << QByteArray() << false << false
            << QStringLiteral("Unknown spelling of paths 'unix': windows or host.");
        QTest::newRow("--format alone")
            << QList<QByteArray>{"--format", "rtf", "/usr"} << Action::UsageError << QByteArray()
            << false << false << QStringLiteral("--format goes with --report only.");
        QTest::newRow("--paths alone")
            << QList<QByteArray>{"--paths", "host"} << Action::UsageError << QByteArray() << false
            << false << QStringLiteral("--paths goes with --report only.");
    }
    void reportRequests() {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(Action, action);
        QFETCH(QByteArray, file);
        QFETCH(bool, richText);
        QFETCH(bool, hostPaths);
        QFETCH(QString, error);
        const CommandLine::Request request = readArguments(arguments);
        QCOMPARE(request.action, action);
        QCOMPARE(request.error, error);
        if (action != Action::Report)
            return;
        QCOMPARE(request.reportFile, file);
        QCOMPARE(request.format == ReportFormat::Format::RichText, richText);
        QCOMPARE(request.spelling == ReportSpelling::Host, hostPaths);
    }

    void reportFileNames_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        QTest::newRow("relative") << QByteArray("out.txt") << QStringLiteral("/srv/work/out.txt");
        QTest::newRow("absolute") << QByteArray("/tmp/r.rtf") << QStringLiteral("/tmp/r.rtf");
        QTest::newRow("Windows-style") << QByteArray("D:\\r.txt") << QStringLiteral("D:\\r.txt");
        QTest::newRow("bytes that are not UTF-8")
            << QByteArray("caf\xe9") << QStringLiteral("/srv/work/caf\uF7E9");
    }
    void reportFileNames() {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QCOMPARE(CommandLine::reportFileName(file, "/srv/work"), name);
        // A host name keeps every byte on its way to the writer.
        if (!file.contains('\\'))
            QCOMPARE(HostNames::fromPathText(name),
                     file.startsWith('/') ? file : QByteArray("/srv/work/") + file);
    }

    void pathBoxTexts_data() {
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QByteArray>("workingFolder");
        QTest::addColumn<QString>("text");
        const QByteArray working("/srv/work");
        QTest::newRow("host path")
            << QByteArray("/usr/include") << working << QStringLiteral("C:\\usr\\include");
        QTest::newRow("host root") << QByteArray("/") << working << QStringLiteral("C:\\");
        QTest::newRow("trailing slash and dots")
            << QByteArray("/usr//share/./doc/../man/") << working
            << QStringLiteral("C:\\usr\\share\\man");
        QTest::newRow("home") << QByteArray("~") << working << QStringLiteral("C:\\home\\anna");
        QTest::newRow("in the home folder")
            << QByteArray("~/My Photos") << working << QStringLiteral("C:\\home\\anna\\My Photos");
        QTest::newRow("another user's home")
            << QByteArray("~bob") << working << QStringLiteral("C:\\home\\bob");
        QTest::newRow("in another user's home")
            << QByteArray("~bob/src") << working << QStringLiteral("C:\\home\\bob\\src");
        QTest::newRow("no such user")
            << QByteArray("~nobody/x") << working << QStringLiteral("~nobody/x");
        QTest::newRow("the working folder")
            << QByteArray(".") << working << QStringLiteral("C:\\srv\\work");
        QTest::newRow("relative") << QByteArray("src/app") << working
                                  << QStringLiteral("C:\\srv\\work\\src\\app");
        QTest::newRow("up from the working folder")
            << QByteArray("../other") << working << QStringLiteral("C:\\srv\\other");
        QTest::newRow("working folder unknown")
            << QByteArray("src") << QByteArray() << QStringLiteral("src");
        QTest::newRow("Windows-style kept as given")
            << QByteArray("c:\\usr\\include\\") << working << QStringLiteral("c:\\usr\\include\\");
        QTest::newRow("drive-relative kept")
            << QByteArray("D:photos") << working << QStringLiteral("D:photos");
        QTest::newRow("root-relative kept")
            << QByteArray("\\usr\\doc") << working << QStringLiteral("\\usr\\doc");
        // Host names the program shows by stand-ins: the path box holds the name's stand-ins,
        // so that the folder typed back is the same host folder.
        QTest::newRow("a backslash in a host name")
            << QByteArray("/tmp/a\\b") << working << QStringLiteral("C:\\tmp\\a\uF75Cb");
        QTest::newRow("a colon in a host name")
            << QByteArray("/tmp/x:y") << working << QStringLiteral("C:\\tmp\\x\uF73Ay");
        QTest::newRow("bytes that are not UTF-8")
            << QByteArray("/tmp/caf\xe9") << working << QStringLiteral("C:\\tmp\\caf\uF7E9");
        QTest::newRow("a file address")
            << QByteArray("file:///tmp/caf%E9") << working << QStringLiteral("C:\\tmp\\caf\uF7E9");
    }
    void pathBoxTexts() {
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, workingFolder);
        QFETCH(QString, text);
        const auto homeFolders = [](const QByteArray& user) -> QByteArray {
            if (user.isEmpty())
                return "/home/anna";
            return user == "bob" ? "/home/bob" : "";
        };
        QCOMPARE(CommandLine::pathBoxText(folder, workingFolder, homeFolders), text);
    }

    // The program itself, with no display to open: help and version need none.
    void helpAndVersionPrintWithoutADisplay_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("output");
        QTest::newRow("--help") << "--help" << CommandLine::helpText();
        QTest::newRow("-h") << "-h" << CommandLine::helpText();
        QTest::newRow("--version") << "--version" << QStringLiteral("Foldertrek 1.0.22\n");
        QTest::newRow("-v") << "-v" << QStringLiteral("Foldertrek 1.0.22\n");
    }
    void helpAndVersionPrintWithoutADisplay() {
        QFETCH(QString, option);
        QFETCH(QString, output);
        QProcess program;
        program.setProcessEnvironment(withoutDisplay(m_config.path()));
        program.start(QStringLiteral(FOLDERTREK_EXECUTABLE), {option});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardOutput()), output);
        QCOMPARE(program.readAllStandardError(), QByteArray());
        QVERIFY(QDir(m_config.path()).isEmpty());  // no settings file was made
    }

    void wrongCommandLinesExitWithTheUsage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("--bogus") << QStringList{"--bogus"}
                                 << QStringLiteral("foldertrek: Unknown option 'bogus'.\n");
        QTest::newRow("-x") << QStringList{"-x"}
                            << QStringLiteral("foldertrek: Unknown option 'x'.\n");
        QTest::newRow("a value missing")
            << QStringList{"-platform"}
            << QStringLiteral("foldertrek: Missing value after '-platform'.\n");
        QTest::newRow("two folders") << QStringList{"/usr", "/srv"}
                                     << QStringLiteral("foldertrek: One folder at most, not 2.\n");
    }
    void wrongCommandLinesExitWithTheUsage() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QProcess program;
        program.setProcessEnvironment(withoutDisplay(m_config.path()));
        program.start(QStringLiteral(FOLDERTREK_EXECUTABLE), arguments);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 2);
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()),
                 message + CommandLine::helpText());
    }

    // Whatever asks for a window, with no display to open one: one line saying so, status 1.
    // ("/h" is no option: it goes past the parser to the help window, and fails the same way.)
    void withoutADisplayOneLineAndStatusOne_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList();
        QTest::newRow("--") << QStringList{"--"};
        QTest::newRow("/H, a folder") << QStringList{"/H"};
        QTest::newRow("/h, the help") << QStringList{"/h"};
        QTest::newRow("a folder") << QStringList{"/usr"};
        QTest::newRow("Qt's options") << QStringList{"-style", "fusion", "/usr"};
    }
    void withoutADisplayOneLineAndStatusOne() {
        QFETCH(QStringList, arguments);
        QProcess program;
        program.setProcessEnvironment(withoutDisplay(m_config.path()));
        program.start(QStringLiteral(FOLDERTREK_EXECUTABLE), arguments);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
        const QByteArray said = program.readAllStandardError();
        QCOMPARE(said.count('\n'), 1);
        QVERIFY2(said.startsWith("foldertrek: No display could be opened"), said.constData());
        QVERIFY(said.endsWith("; --report writes a report without one.\n"));
    }

    // On a terminal, standard error shows the progress line, rewritten in place and gone at the
    // end; the report itself is the same as without one.
    void aTerminalShowsTheProgressLine() {
        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        if (script.isEmpty())
            QSKIP("no script(1) to give the program a terminal");
        FixtureTree tree;
        tree.folder("sub/deeper").file("sub/deeper/a.txt");
        QTemporaryDir out;
        const QString command =
            QStringLiteral("'%1' --report '%2' '%3'")
                .arg(QStringLiteral(FOLDERTREK_EXECUTABLE), out.filePath("r.txt"), tree.hostPath());
        QProcess program;
        program.setProcessEnvironment(withoutDisplay(m_config.path()));
        program.start(script, {"-qec", command, "/dev/null"});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        const QByteArray shown = program.readAllStandardOutput();
        QVERIFY2(shown.startsWith("\r1 folder, 0 files found, reading sub\x1b[K"),
                 shown.constData());
        QVERIFY(shown.endsWith("\r\x1b[K"));
        QVERIFY(readAll(out.filePath("r.txt")).contains("\\sub\\deeper\\a.txt\n"));
    }

    void theProgressLineFitsTheTerminal_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("fitted");
        QTest::newRow("short enough") << "12 folders" << 79 << "12 folders";
        QTest::newRow("the middle goes") << "0123456789abcdefghij" << 11 << "0123...ghij";
        QTest::newRow("a narrow terminal") << "0123456789" << 3 << "012";
    }
    void theProgressLineFitsTheTerminal() {
        QFETCH(QString, text);
        QFETCH(int, columns);
        QFETCH(QString, fitted);
        QCOMPARE(ProgressLine::fitted(text, columns), fitted);
    }

    // Ctrl+C during the walk or during the writing ends the program as the interrupt does,
    // with no file and no temporary file left.
    void anInterruptLeavesNothing_data() {
        QTest::addColumn<QString>("held");
        QTest::newRow("while a folder is read") << "list";
        QTest::newRow("while the file is written") << "write";
    }
    void anInterruptLeavesNothing() {
        QFETCH(QString, held);
        StallingDrive drive;
        SKIP_WITHOUT_STALLING_DRIVE(drive);
        drive.folder("scanned/sub").file("scanned/sub/a.txt").folder("out");
        drive.hold(held, held == "list" ? QStringLiteral("scanned/sub") : QStringLiteral("out"));
        QProcess program;
        program.setProcessEnvironment(withoutDisplay(m_config.path()));
        program.start(QStringLiteral(FOLDERTREK_EXECUTABLE),
                      {"--report", drive.hostPath("out/r.txt"), drive.hostPath("scanned")});
        QVERIFY(program.waitForStarted());
        QVERIFY(drive.waitUntilHeld(held, 30000));
        QCOMPARE(::kill(pid_t(program.processId()), SIGINT), 0);
        drive.release();
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);  // ended by the interrupt
        QCOMPARE(
            QDir(drive.hostPath("out"))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList());
    }

private:
    SettingsSandbox m_sandbox;  // the drive table reads the store's own drives
    QTemporaryDir m_config;
};

QTEST_GUILESS_MAIN(CommandLineTest)

#include "test_command_line.moc"
