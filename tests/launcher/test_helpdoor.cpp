// Helpdoor beside a stand-in for Foldertrek, and alone.

#include "Module1.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool writeFile(const QString& path, const QByteArray& content, bool executable) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    if (executable)
        permissions |= QFile::ExeOwner | QFile::ExeGroup;
    return file.setPermissions(permissions);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// No display at all: Helpdoor must not need one when Foldertrek is there to start. (A GUI
// application on the X11 platform without a display would stop at once.)
QProcessEnvironment withoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

// A display that no server answers on.
QProcessEnvironment withDeadDisplay() {
    int display = 77;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)))
        ++display;
    QProcessEnvironment environment = withoutDisplay();
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));
    return environment;
}

// An installed layout: Helpdoor in bin/, the German catalogue of the programs' texts where
// Foldertrek's own lie. Returns bin/.
QString installWithGermanCatalog(const QDir& root) {
    if (!root.mkpath("bin") || !root.mkpath("share/foldertrek/translations") ||
        !QFile::copy(QStringLiteral(HELPDOOR_EXECUTABLE), root.filePath("bin/helpdoor")) ||
        !QFile::copy(QStringLiteral(GERMAN_CATALOG),
                     root.filePath("share/foldertrek/translations/foldertrek_de.qm")))
        return {};
    return root.filePath("bin");
}

QProcessEnvironment inGerman(QProcessEnvironment environment) {
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("LC_MESSAGES"));
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    return environment;
}

// A folder with a copy of Helpdoor and the stand-in as its Foldertrek.
bool makeHelpdoorFolder(const QDir& folder, const QByteArray& mode) {
    return QFile::copy(QStringLiteral(HELPDOOR_EXECUTABLE), folder.filePath("helpdoor")) &&
           QFile::copy(QStringLiteral(STAND_IN_EXECUTABLE), folder.filePath("foldertrek")) &&
           (mode.isEmpty() || writeFile(folder.filePath("mode"), mode, false));
}

}  // namespace

class HelpdoorTest : public QObject {
    Q_OBJECT

private slots:
    void mainProgramIsBesideHelpdoor_data();
    void mainProgramIsBesideHelpdoor();
    void startsFoldertrekWithSlashH_data();
    void startsFoldertrekWithSlashH();
    void aloneReportsFileNotFound_data();
    void aloneReportsFileNotFound();
    void aloneWithoutADisplayTellsOnStandardError();
    void messageInTheProgramsCatalogue_data();
    void messageInTheProgramsCatalogue();
    void germanWithoutADisplay();
    void helpNotShownIsAFailure_data();
    void helpNotShownIsAFailure();
    void realFoldertrekWithoutADisplayIsAFailure();
};

void HelpdoorTest::mainProgramIsBesideHelpdoor_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("program");
    QTest::newRow("plain") << "/opt/foldertrek"
                           << "/opt/foldertrek/foldertrek";
    QTest::newRow("spaces") << "/home/a b/Help Door"
                            << "/home/a b/Help Door/foldertrek";
    QTest::newRow("root") << "/"
                          << "/foldertrek";
}

void HelpdoorTest::mainProgramIsBesideHelpdoor() {
    QFETCH(QString, folder);
    QFETCH(QString, program);
    QCOMPARE(Module1::mainProgramPath(folder), program);
}

void HelpdoorTest::startsFoldertrekWithSlashH_data() {
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QStringList>("helpdoorArguments");
    QTest::newRow("spaces") << "Help Door Folder" << QStringList{};
    QTest::newRow("quotes and shell signs")
        << "it's \"here\" $(touch pwned) ; & |" << QStringList{};
    QTest::newRow("arguments are ignored") << "Tools and Help" << QStringList{"/x", "--help", "/h"};
}

void HelpdoorTest::startsFoldertrekWithSlashH() {
    QFETCH(QString, folderName);
    QFETCH(QStringList, helpdoorArguments);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkdir(folderName));
    const QDir folder(root.filePath(folderName));
    const QString helpdoor = folder.filePath("helpdoor");
    QVERIFY(makeHelpdoorFolder(folder, {}));
    // The stand-in waits to be released: it is, and has ended, however the checks went.
    const auto releaseStandIn = qScopeGuard([&folder] {
        if (!QFile::exists(folder.filePath("release")))
            writeFile(folder.filePath("release"), {}, false);
        QTest::qWaitFor([&folder] { return QFile::exists(folder.filePath("done")); }, 10000);
    });

    QProcess run;
    run.setProcessEnvironment(withoutDisplay());
    run.setWorkingDirectory(root.path());
    run.start(helpdoor, helpdoorArguments);
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 0);

    // Foldertrek got exactly "/h", and Helpdoor ended once it said its help was shown, without
    // waiting for it to end.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.filePath("args.txt")), 10000);
    QCOMPARE(readFile(folder.filePath("args.txt")), QByteArray("1\n[/h]\n"));
    QVERIFY(!QFile::exists(folder.filePath("done")));
    QVERIFY(writeFile(folder.filePath("release"), {}, false));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.filePath("done")), 10000);

    // No shell saw the folder's name.
    QVERIFY(!QFile::exists(root.filePath("pwned")));
    QVERIFY(!QFile::exists(folder.filePath("pwned")));
}

void HelpdoorTest::aloneReportsFileNotFound_data() {
    QTest::addColumn<QString>("what");  // what stands where foldertrek should be
    QTest::newRow("nothing") << "nothing";
    QTest::newRow("a folder named foldertrek") << "folder";
    QTest::newRow("a file that is not executable") << "plain file";
    QTest::newRow("a program that cannot be run") << "broken program";
}

void HelpdoorTest::aloneReportsFileNotFound() {
    QFETCH(QString, what);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir folder(root.path());
    const QString program = folder.filePath("foldertrek");
    if (what == "folder")
        QVERIFY(folder.mkdir("foldertrek"));
    if (what == "plain file")
        QVERIFY(writeFile(program, "#!/bin/sh\nexit 0\n", false));
    if (what == "broken program")
        QVERIFY(writeFile(program, "#!/nonexistent/interpreter\nexit 0\n", true));

    QStringList reported;
    const int exitCode =
        Module1::run(folder.path(), [&reported](const QString& text) { reported << text; });
    QCOMPARE(exitCode, 1);
    QCOMPARE(reported, QStringList{"File not found:\n" + program +
                                   "\n\nHelpdoor opens Foldertrek's help and must be kept in the "
                                   "same folder as foldertrek."});
    QVERIFY(!Module1::startMainProgram(program));
    QVERIFY(!QFile::exists(folder.filePath("args.txt")));
}

// The real program, alone and with a display that cannot be opened: no crash, the message on
// standard error, the failure's exit code.
void HelpdoorTest::aloneWithoutADisplayTellsOnStandardError() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString helpdoor = QDir(root.path()).filePath("helpdoor");
    QVERIFY(QFile::copy(QStringLiteral(HELPDOOR_EXECUTABLE), helpdoor));
    QProcess run;
    run.setProcessEnvironment(withDeadDisplay());
    run.start(helpdoor, {});
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 1);
    // Helpdoor's own message and nothing else: none of Qt's about the display it looked for.
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    QCOMPARE(errors, "Helpdoor: File not found:\n" + QDir(root.path()).filePath("foldertrek") +
                         "\n\nHelpdoor opens Foldertrek's help and must be kept in the same "
                         "folder as foldertrek.\n(No display could be opened to show this "
                         "message.)\n");
}

// Helpdoor reads the same catalogues as Foldertrek: its message in the user's language where
// the programs' catalogue has it, as written elsewhere.
void HelpdoorTest::messageInTheProgramsCatalogue_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany)
                            << "Datei nicht gefunden:\n";
    QTest::newRow("Austrian German")
        << QLocale(QLocale::German, QLocale::Austria) << "Datei nicht gefunden:\n";
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates)
                             << "File not found:\n";
    QTest::newRow("French, without a catalogue")
        << QLocale(QLocale::French, QLocale::France) << "File not found:\n";
}

void HelpdoorTest::messageInTheProgramsCatalogue() {
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString bin = installWithGermanCatalog(QDir(root.path()));
    QVERIFY(!bin.isEmpty());
    const auto backToEnglish = qScopeGuard([&bin] {
        Module1::installTranslations(bin, QLocale(QLocale::English, QLocale::UnitedStates));
    });
    const QStringList found = Module1::installTranslations(bin, locale);
    QCOMPARE(found.contains("foldertrek"), expected.startsWith("Datei"));
    QVERIFY(Module1::notFoundText("/x/foldertrek").startsWith(expected + "/x/foldertrek\n\n"));
}

// Installed with the catalogue, in German and without a display: the German message alone.
void HelpdoorTest::germanWithoutADisplay() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString bin = installWithGermanCatalog(QDir(root.path()));
    QVERIFY(!bin.isEmpty());
    QProcess run;
    run.setProcessEnvironment(inGerman(withDeadDisplay()));
    run.start(QDir(bin).filePath("helpdoor"), {});
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    QCOMPARE(errors, "Helpdoor: Datei nicht gefunden:\n" + QDir(bin).filePath("foldertrek") +
                         "\n\nHelpdoor opens Foldertrek's help and must be kept in the same "
                         "folder as foldertrek.\n(Keine Anzeige konnte geöffnet werden, um "
                         "diese Meldung zu zeigen.)\n");
}

void HelpdoorTest::helpNotShownIsAFailure_data() {
    QTest::addColumn<QByteArray>("mode");
    QTest::newRow("Foldertrek fails") << QByteArray("fails");
    QTest::newRow("Foldertrek ends without showing it") << QByteArray("quiet");
}

// Foldertrek starts but its help window does not come up: the failure's message and exit code.
void HelpdoorTest::helpNotShownIsAFailure() {
    QFETCH(QByteArray, mode);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir folder(root.path());
    QVERIFY(makeHelpdoorFolder(folder, mode));
    QProcess run;
    run.setProcessEnvironment(withDeadDisplay());
    run.start(folder.filePath("helpdoor"), {});
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 1);
    QCOMPARE(readFile(folder.filePath("args.txt")), QByteArray("1\n[/h]\n"));
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    QVERIFY2(errors.contains("Helpdoor: Foldertrek could not show its help:\n" +
                             folder.filePath("foldertrek")),
             qPrintable(errors));
}

// The real Foldertrek beside Helpdoor, on a display that cannot be opened: it cannot show its
// help, and Helpdoor says so in its exit code.
void HelpdoorTest::realFoldertrekWithoutADisplayIsAFailure() {
    QProcess run;
    QProcessEnvironment environment = withDeadDisplay();
    QTemporaryDir config;
    QVERIFY(config.isValid());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral(HELPDOOR_EXECUTABLE), {});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    QVERIFY2(errors.contains("Foldertrek could not show its help"), qPrintable(errors));
}

QTEST_GUILESS_MAIN(HelpdoorTest)

#include "test_helpdoor.moc"
