#include "SafeFileWriter.h"

#include "platform/Failure.h"
#include "platform/HostFileWriter.h"
#include "platform/HostNames.h"
#include "platform/WinPath.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <climits>

namespace {

QString causeOf(const HostFileWriter::Result& result) {
    using HostFileWriter::Outcome;
    switch (result.outcome) {
        case Outcome::Folder:
            return QCoreApplication::translate("SafeFileWriter", "It is a folder, not a file.");
        case Outcome::Pipe:
            return QCoreApplication::translate("SafeFileWriter",
                                               "It is a named pipe (FIFO), not a file.");
        case Outcome::Device:
            return QCoreApplication::translate("SafeFileWriter", "It is a device, not a file.");
        case Outcome::Socket:
            return QCoreApplication::translate("SafeFileWriter", "It is a socket, not a file.");
        case Outcome::OtherKind:
            return QCoreApplication::translate("SafeFileWriter", "It is not a regular file.");
        case Outcome::ReadOnly:
            return QCoreApplication::translate("SafeFileWriter", "The file is read-only.");
        case Outcome::UntrustedLink:
            return QCoreApplication::translate(
                "SafeFileWriter",
                "It is a link that another user made in a folder that is not yours alone, "
                "and such links are not followed.");
        case Outcome::Changed:
            return QCoreApplication::translate(
                "SafeFileWriter", "Another program replaced the file while it was saved.");
        case Outcome::HostError:
            return HostFileWriter::causeOfHostError(result.hostError);
        case Outcome::GivenUp:
            return QCoreApplication::translate("SafeFileWriter", "The save was given up.");
        case Outcome::Written:
            break;
    }
    return {};
}

// The cause of a text that names no file: a drive that does not exist, or a name the host
// cannot hold.
QString causeOfPathFailure(const Failure& failure, const QString& fileName) {
    if (failure.number() == ErrorNumber::PathFileAccessError)
        return QCoreApplication::translate("SafeFileWriter", "The drive does not exist.");
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    for (const QString& name : fileName.split(separators)) {
        if (HostNames::toHost(name).size() > NAME_MAX)
            return QCoreApplication::translate("SafeFileWriter",
                                               "The file name or the path is too long.");
    }
    return QCoreApplication::translate("SafeFileWriter", "The file name is not valid.");
}

QString failed(const QString& shownName, const QString& cause) {
    return QCoreApplication::translate("SafeFileWriter", "The file \"%1\" could not be written.")
               .arg(shownName) +
           u'\n' + cause;
}

bool endsWithSeparator(const QString& text) {
    return text.endsWith(u'\\') || text.endsWith(u'/');
}

}  // namespace

QString SafeFileWriter::write(const QString& fileName, const QByteArray& bytes) {
    bool given = false;
    return write(fileName, [&bytes, &given] {
        if (given)
            return QByteArray();
        given = true;
        return bytes;
    });
}

QString SafeFileWriter::write(const QString& fileName, const Pieces& pieces) {
    return write(fileName, pieces,
                 [](const QByteArray& host, const HostFileWriter::Pieces& hostPieces) {
                     return HostFileWriter::write(host, hostPieces);
                 });
}

SafeFileWriter::Target SafeFileWriter::targetOf(const QString& fileName) {
    Target target;
    if (fileName.isEmpty()) {
        target.failure = QCoreApplication::translate("SafeFileWriter", "No file name was given.");
        return target;
    }
    if (fileName.startsWith(u'/')) {
        target.host = HostNames::fromPathText(fileName);
        target.shown = WinPath::fromHost(target.host);
        if (target.shown.isEmpty())
            target.shown = fileName;
        return target;
    }
    try {
        const ResolvedPath path = WinPath::resolve(fileName);
        target.host = path.hostPath();
        target.shown = path.windowsPath();
    } catch (const Failure& failure) {
        target.failure = failed(fileName, causeOfPathFailure(failure, fileName));
        return target;
    }
    // A trailing separator names a folder; the text never becomes a file of that name.
    if (endsWithSeparator(fileName)) {
        target.host += '/';
        if (!target.shown.endsWith(u'\\'))
            target.shown += u'\\';
    }
    return target;
}

QString SafeFileWriter::write(const Target& target, const Pieces& pieces,
                              const HostFileWriter::MayGoOn& mayGoOn) {
    if (!target.failure.isEmpty())
        return target.failure;
    const HostFileWriter::Result result = HostFileWriter::write(target.host, pieces, mayGoOn);
    return result.written() ? QString() : failed(target.shown, causeOf(result));
}

QString SafeFileWriter::write(const QString& fileName, const Pieces& pieces,
                              const HostWrite& hostWrite) {
    const Target target = targetOf(fileName);
    if (!target.failure.isEmpty())
        return target.failure;
    const HostFileWriter::Result result = hostWrite(target.host, pieces);
    return result.written() ? QString() : failed(target.shown, causeOf(result));
}
