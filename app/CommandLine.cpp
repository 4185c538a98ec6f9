#include "CommandLine.h"

#include "common/ProgramInfo.h"
#include "platform/HostNames.h"
#include "platform/WinPath.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>

namespace {

// Qt's own options, with and without a value: the parser knows them so that they are no unknown
// options, and leaves them in argv, where QApplication takes them.
const QStringList qtOptionsWithValue{
    QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"), QStringLiteral("geometry"),
    QStringLiteral("qwindowicon"),     QStringLiteral("qwindowtitle"),
    QStringLiteral("display"),         QStringLiteral("session"),
    QStringLiteral("style"),           QStringLiteral("stylesheet"),
    QStringLiteral("qmljsdebugger"),
};
const QStringList qtOptionsWithoutValue{
    QStringLiteral("reverse"), QStringLiteral("nograb"),      QStringLiteral("dograb"),
    QStringLiteral("sync"),    QStringLiteral("widgetcount"),
};

bool isDriveSpelling(const QByteArray& text) {
    const bool letter = text.size() >= 2 &&
                        ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
    return (letter && text[1] == ':') || text.startsWith('\\');
}

// The bytes of the argument that reads as `text`, as the host gave them: its decoded text may
// have lost bytes that are not UTF-8. The last such argument (an option's value comes before the
// folder), or the value of the last "--name=text" or "-name=text".
QByteArray argumentBytes(int argc, char** argv, const QString& text, const QString& name) {
    const QStringList joined{QStringLiteral("--") + name + u'=' + text,
                             QStringLiteral("-") + name + u'=' + text};
    for (int i = argc - 1; i >= 1; --i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == text)
            return QByteArray(argv[i]);
        if (!name.isEmpty() && joined.contains(argument)) {
            const QByteArray bytes(argv[i]);
            return bytes.mid(bytes.indexOf('=') + 1);
        }
    }
    return text.toLocal8Bit();
}

CommandLine::Request usageError(const QString& error) {
    CommandLine::Request request;
    request.action = CommandLine::Request::Action::UsageError;
    request.error = error;
    return request;
}

}  // namespace

namespace CommandLine {

Request read(int argc, char** argv) {
    QStringList arguments{ProgramInfo::title().toLower()};
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    // "-platform" is one option, as Qt spells its own; -h and -v stay one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    for (const QString& name : qtOptionsWithValue) {
        QCommandLineOption option(name, QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const QString& name : qtOptionsWithoutValue) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    const QCommandLineOption report(QStringLiteral("report"), QString(), QStringLiteral("file"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("format"));
    const QCommandLineOption paths(QStringLiteral("paths"), QString(), QStringLiteral("spelling"));
    parser.addOptions({report, format, paths});

    Request request;
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        request.action = Request::Action::PrintHelp;
        return request;
    }
    if (parser.isSet(version)) {
        request.action = Request::Action::PrintVersion;
        return request;
    }
    QStringList folders = parser.positionalArguments();
    folders.removeAll(QString());  // an empty argument names nothing
    if (folders.size() > 1)
        return usageError(QStringLiteral("One folder at most, not %1.").arg(folders.size()));
    if (!folders.isEmpty())
        request.folder = argumentBytes(argc, argv, folders.first(), QString());
    if (!parser.isSet(report)) {
        for (const QCommandLineOption* reportOnly : {&format, &paths}) {
            if (parser.isSet(*reportOnly))
                return usageError(QStringLiteral("--%1 goes with --report only.")
                                      .arg(reportOnly->names().constFirst()));
        }
        return request;
    }
    // The last of each option counts, as with most programs.
    const QString file = parser.values(report).constLast();
    if (file.isEmpty())
        return usageError(QStringLiteral("--report needs a file name, or - for standard output."));
    if (request.folder.isEmpty())
        return usageError(QStringLiteral("--report needs the folder to scan."));
    request.action = Request::Action::Report;
    request.reportFile = argumentBytes(argc, argv, file, QStringLiteral("report"));
    if (parser.isSet(format)) {
        const QString value = parser.values(format).constLast();
        if (value == QStringLiteral("rtf"))
            request.format = ReportFormat::Format::RichText;
        else if (value != QStringLiteral("text"))
            return usageError(QStringLiteral("Unknown format '%1': text or rtf.").arg(value));
    } else if (file.endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive)) {
        request.format = ReportFormat::Format::RichText;
    }
    if (parser.isSet(paths)) {
        const QString value = parser.values(paths).constLast();
        if (value == QStringLiteral("host"))
            request.spelling = ReportSpelling::Host;
        else if (value != QStringLiteral("windows"))
            return usageError(
                QStringLiteral("Unknown spelling of paths '%1': windows or host.").arg(value));
    }
    return request;
}

QString helpText() {
    return QStringLiteral(
        "Usage: foldertrek [options] [folder]\n"
        "       foldertrek --report FILE [--format text|rtf] [--paths windows|host] folder\n"
        "       foldertrek /h\n"
        "List every folder and file below a folder and write a report of them.\n"
        "\n"
        "Arguments:\n"
        "  folder         The folder to scan: the window opens on it and scans it at once.\n"
        "                 A path of this system such as /usr/include, ~ or ~/Documents, a\n"
        "                 path from the current folder such as . or src, a file:// address,\n"
        "                 or a Windows-style path such as C:\\usr\\include or D:\\photos.\n"
        "  /h             As the only argument: open the help window alone.\n"
        "\n"
        "Options:\n"
        "  --report FILE  Write the report of the folder to FILE and exit, without a window\n"
        "                 or a display: the text File > Save Results saves after a scan.\n"
        "                 FILE - writes it to standard output. Folders that could not be\n"
        "                 read are named on standard error; on a terminal a progress line\n"
        "                 shows there meanwhile. Exit status 0 when the report was written,\n"
        "                 1 when the folder could not be scanned or the file not written,\n"
        "                 2 for a wrong command line.\n"
        "  --format text|rtf\n"
        "                 Plain text or rich text (RTF). Without it, a FILE ending in .rtf\n"
        "                 gets rich text and any other plain text.\n"
        "  --paths windows|host\n"
        "                 The items' paths in the Windows spelling (C:\\usr\\share, the\n"
        "                 default) or as this system spells them (/usr/share, names as\n"
        "                 their bytes).\n"
        "  -h, --help     Print this help and exit.\n"
        "  -v, --version  Print the version and exit.\n"
        "\n"
        "Qt's own options, such as -platform, -style and -display, are passed on to Qt.\n");
}

QString versionText() {
    return QStringLiteral("%1 %2.%3.%4\n")
        .arg(ProgramInfo::title())
        .arg(ProgramInfo::majorVersion())
        .arg(ProgramInfo::minorVersion())
        .arg(ProgramInfo::revision());
}

QString pathBoxText(const QByteArray& folder, const QByteArray& workingFolder,
                    const HomeFolders& homeFolders) {
    const QString asGiven = QString::fromLocal8Bit(folder);
    if (isDriveSpelling(folder))
        return asGiven;
    QByteArray hostPath;
    if (const std::optional<QByteArray> address =
            WinPath::hostPathOfFileAddress(HostNames::toPathText(folder))) {
        hostPath = *address;
    } else if (folder.startsWith('~')) {
        const qsizetype slash = folder.indexOf('/');
        const QByteArray home = homeFolders(folder.mid(1, slash < 0 ? -1 : slash - 1));
        if (!home.isEmpty())
            hostPath = home + (slash < 0 ? QByteArray() : folder.mid(slash));
    } else if (folder.startsWith('/')) {
        hostPath = folder;
    } else if (!workingFolder.isEmpty()) {
        hostPath = workingFolder + '/' + folder;
    }
    if (!hostPath.startsWith('/'))
        return asGiven;
    const QString windowsPath = WinPath::fromHost(hostPath);
    return windowsPath.isEmpty() ? asGiven : windowsPath;
}

QString reportFileName(const QByteArray& file, const QByteArray& workingFolder) {
    if (isDriveSpelling(file))
        return QString::fromLocal8Bit(file);
    const QByteArray hostPath = file.startsWith('/') ? file : workingFolder + '/' + file;
    return HostNames::toPathText(hostPath);
}

}  // namespace CommandLine
