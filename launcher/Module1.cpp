#include "Module1.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTimer>
#include <QTranslator>
#include <QUuid>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const QString title = QStringLiteral("Helpdoor");
const QString noticeVariable = QStringLiteral("FOLDERTREK_HELP_NOTICE");
// Foldertrek connects before it opens its display, which takes a moment; its help window comes
// up in seconds, and a busy machine gets ample time beyond that.
constexpr int connectMilliseconds = 20000;
constexpr int shownMilliseconds = 120000;

// What standard error gets when no display can be opened: the failure message alone, made
// while the translations are in place, and kept where the handler below can reach it.
QString& messageWithoutDisplay() {
    static QString text;
    return text;
}

// What Qt says while it looks for a display, held back: said only when a display opened.
QStringList& heldMessages() {
    static QStringList messages;
    return messages;
}

// Qt ends a program whose display cannot be opened with a fatal message and an abort, after a
// few warnings on the way. Helpdoor has a message to give all the same: that message alone goes
// to standard error, and Helpdoor exits with its failure code instead of a crash.
void endWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        heldMessages() << qFormatLogMessage(type, context, message);
        return;
    }
    std::fputs(messageWithoutDisplay().toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

std::vector<std::unique_ptr<QTranslator>>& translators() {
    static std::vector<std::unique_ptr<QTranslator>> installed;
    return installed;
}

// The failure message is the only window Helpdoor ever shows, so only then does it need the GUI.
void showMessage(const QString& text, int argc, char** argv) {
    const QtMessageHandler previous = qInstallMessageHandler(endWithoutDisplay);
    QApplication application(argc, argv);
    qInstallMessageHandler(previous);
    for (const QString& held : std::as_const(heldMessages()))
        std::fputs(qPrintable(held + u'\n'), stderr);
    QApplication::setApplicationName(title);
    // The texts of the box (its OK button) in the user's language, where the system has them.
    Module1::installTranslations(QCoreApplication::applicationDirPath(), QLocale());
    QApplication::setApplicationVersion(QStringLiteral(HELPDOOR_VERSION));
    // The desktop theme's icon where Foldertrek is installed, else the picture built in.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(HELPDOOR_ICON_NAME),
                                                 QIcon(QStringLiteral(":/launcher/webhelp.svg"))));
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

namespace Module1 {

QString mainProgramPath(const QString& ownFolder) {
    return QDir(ownFolder).filePath(QStringLiteral("foldertrek"));
}

bool startMainProgram(const QString& program, const QString& noticeServer) {
    const QFileInfo file(program);
    if (!file.isFile() || !file.isExecutable())
        return false;
    // An argument list, never a command line: a folder name with spaces or quotes stays one path.
    QProcess process;
    process.setProgram(program);
    process.setArguments({QStringLiteral("/h")});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(noticeVariable);
    if (!noticeServer.isEmpty())
        environment.insert(noticeVariable, noticeServer);
    process.setProcessEnvironment(environment);
    return process.startDetached();
}

bool waitUntilShown(QLocalServer& server, int connectMilliseconds, int shownMilliseconds) {
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    bool shown = false;
    QByteArray said;
    QLocalSocket* socket = nullptr;
    auto readWord = [&] {
        said += socket->readAll();
        shown = said.contains("shown\n");
        // Ended or crashed without the word: the connection closes with the process.
        if (shown || socket->state() != QLocalSocket::ConnectedState)
            loop.quit();
    };
    auto takeConnection = [&] {
        // The first connection is the program's; nobody else knows the name.
        if (socket != nullptr || (socket = server.nextPendingConnection()) == nullptr)
            return;
        server.close();
        deadline.start(shownMilliseconds);
        QObject::connect(socket, &QLocalSocket::readyRead, &loop, readWord);
        QObject::connect(socket, &QLocalSocket::disconnected, &loop, readWord);
        readWord();
    };
    QObject::connect(&server, &QLocalServer::newConnection, &loop, takeConnection);
    deadline.start(connectMilliseconds);
    takeConnection();
    if (!shown && (socket == nullptr || socket->state() == QLocalSocket::ConnectedState))
        loop.exec();
    return shown;
}

QString translationsFolder(const QString& ownFolder) {
    return QDir(ownFolder).filePath(QStringLiteral("../share/foldertrek/translations"));
}

QStringList installTranslations(const QString& ownFolder, const QLocale& locale) {
    for (const auto& translator : translators())
        QCoreApplication::removeTranslator(translator.get());
    translators().clear();
    QStringList found;
    const auto install = [&found, &locale](const QString& catalog, const QString& folder) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(locale, catalog, QStringLiteral("_"), folder))
            return;
        QCoreApplication::installTranslator(translator.get());
        translators().push_back(std::move(translator));
        found << catalog;
    };
    install(QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    install(QStringLiteral("foldertrek"), translationsFolder(ownFolder));
    return found;
}

QString notFoundText(const QString& program) {
    return QCoreApplication::translate("Module1", "File not found:\n") + program +
           QCoreApplication::translate(
               "Module1",
               "\n\nHelpdoor opens Foldertrek's help and must be kept in the same "
               "folder as foldertrek.");
}

QString notShownText(const QString& program) {
    return QCoreApplication::translate("Module1", "Foldertrek could not show its help:\n") +
           program +
           QCoreApplication::translate(
               "Module1", "\n\nIt ended or stopped answering before its help window opened.");
}

int run(const QString& ownFolder, const std::function<void(const QString& text)>& reportFailure) {
    const QString program = mainProgramPath(ownFolder);
    // Only this user may connect; the name is new for every run.
    QLocalServer server;
    server.setSocketOptions(QLocalServer::UserAccessOption);
    const QString name =
        QStringLiteral("helpdoor-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const bool listening = server.listen(name);
    if (!startMainProgram(program, listening ? server.fullServerName() : QString())) {
        reportFailure(notFoundText(program));
        return 1;
    }
    // Without a socket there is nothing to wait on: the program was started, as before.
    if (!listening || waitUntilShown(server, connectMilliseconds, shownMilliseconds))
        return 0;
    reportFailure(notShownText(program));
    return 1;
}

int Main(int argc, char** argv) {
    QString failure;
    int exitCode = 0;
    {
        // Enough of Qt to know our own folder and to wait; no display is needed when all goes
        // well.
        QCoreApplication application(argc, argv);
        installTranslations(QCoreApplication::applicationDirPath(), QLocale());
        exitCode = run(QCoreApplication::applicationDirPath(),
                       [&failure](const QString& text) { failure = text; });
        if (!failure.isEmpty())
            messageWithoutDisplay() =
                title + QStringLiteral(": ") + failure + u'\n' +
                QCoreApplication::translate("Module1",
                                            "(No display could be opened to show this message.)") +
                u'\n';
    }
    if (!failure.isEmpty())
        showMessage(failure, argc, argv);
    return exitCode;
}

}  // namespace Module1
