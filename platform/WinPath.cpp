#include "WinPath.h"

#include "platform/CurrentFolder.h"
#include "platform/DriveTable.h"
#include "platform/Failure.h"
#include "platform/HostItem.h"
#include "platform/HostNames.h"

#include <QList>
#include <QSysInfo>
#include <climits>

namespace {

constexpr qsizetype longestHostName = NAME_MAX;

bool isSeparator(QChar c) {
    return c == u'\\' || c == u'/';
}

bool isAsciiLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

[[noreturn]] void fail(int number) {
    throw Failure::fromNumber(number);
}

// Adds the parts of a relative text to names: "." stays, ".." climbs (not above the root),
// empty parts between separators count for nothing.
void walkParts(QStringList& names, QStringView rest) {
    qsizetype start = 0;
    for (qsizetype i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && !isSeparator(rest.at(i)))
            continue;
        const QStringView part = rest.mid(start, i - start);
        start = i + 1;
        if (part.isEmpty() || part == u".")
            continue;
        if (part == u"..") {
            if (!names.isEmpty())
                names.removeLast();
            continue;
        }
        if (HostNames::toHost(part.toString()).size() > longestHostName)
            fail(ErrorNumber::PathNotFound);
        names << part.toString();
    }
}

}  // namespace

QString ResolvedPath::windowsPath() const {
    return QString(drive) + QStringLiteral(":\\") + names.join(u'\\');
}

QByteArray ResolvedPath::hostPath() const {
    const DriveTable::Drive* found = DriveTable::current().find(drive);
    if (found == nullptr)
        return {};
    if (names.isEmpty())
        return found->hostRootPath();
    QByteArray path = found->hostRoot;
    for (const QString& name : names) {
        path += '/';
        path += HostNames::toHost(name);
    }
    return path;
}

QString ResolvedPath::name() const {
    return names.isEmpty() ? windowsPath() : names.last();
}

ResolvedPath ResolvedPath::parent() const {
    ResolvedPath up = *this;
    if (!up.names.isEmpty())
        up.names.removeLast();
    return up;
}

ResolvedPath ResolvedPath::child(const QString& name) const {
    ResolvedPath down = *this;
    down.names << name;
    return down;
}

namespace WinPath {

std::optional<QByteArray> hostPathOfFileAddress(const QString& address) {
    const QString text = address.trimmed();
    const QLatin1String scheme("file://");
    if (!text.startsWith(scheme, Qt::CaseInsensitive))
        return std::nullopt;
    const qsizetype slash = text.indexOf(u'/', scheme.size());
    if (slash < 0)
        return std::nullopt;
    // An address of this computer only: no host, "localhost" or its own name.
    const QString host = text.mid(scheme.size(), slash - scheme.size());
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0 &&
        host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // A query or a fragment is no part of the path.
    qsizetype end = slash;
    while (end < text.size() && text.at(end) != u'?' && text.at(end) != u'#')
        ++end;
    const QString path = text.mid(slash, end - slash);
    // Byte for byte: a name that is not UTF-8 comes percent-encoded and goes to the host as
    // those bytes.
    const QByteArray bytes = QByteArray::fromPercentEncoding(HostNames::fromPathText(path));
    if (bytes.contains('\0'))
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> hostPathOfText(const QString& text) {
    if (const std::optional<QByteArray> address = hostPathOfFileAddress(text))
        return address;
    if (text.startsWith(u'/'))
        return HostNames::fromPathText(text);
    if (!text.startsWith(u'~'))
        return std::nullopt;
    const qsizetype slash = text.indexOf(u'/');
    const QString user = text.mid(1, slash < 0 ? -1 : slash - 1);
    const QByteArray home = HostItem::homeFolder(HostNames::fromPathText(user));
    if (home.isEmpty() || !home.startsWith('/'))
        return std::nullopt;
    return slash < 0 ? home : home + HostNames::fromPathText(text.mid(slash));
}

QString windowsFormOf(const QString& text) {
    const std::optional<QByteArray> host = hostPathOfText(text);
    if (!host)
        return text;
    const std::optional<ResolvedPath> path = pathFromHost(*host);
    return path ? path->windowsPath() : text;
}

ResolvedPath resolve(const QString& text) {
    if (text.isEmpty() || text.contains(QChar(u'\0')))
        fail(ErrorNumber::PathNotFound);
    if (const std::optional<QByteArray> host = hostPathOfText(text)) {
        const std::optional<ResolvedPath> path = pathFromHost(*host);
        if (!path)
            fail(ErrorNumber::PathNotFound);
        for (const QString& name : path->names) {
            if (HostNames::toHost(name).size() > longestHostName)
                fail(ErrorNumber::PathNotFound);
        }
        return *path;
    }
    const qsizetype colon = text.indexOf(u':');
    if (colon >= 0 && (colon != 1 || text.indexOf(u':', 2) >= 0))
        fail(ErrorNumber::PathNotFound);

    const DriveTable& table = DriveTable::current();
    QStringView rest(text);
    QChar letter;
    if (colon == 1) {
        if (!isAsciiLetter(text.at(0)))
            fail(ErrorNumber::PathNotFound);
        letter = text.at(0).toUpper();
        rest = rest.mid(2);
    } else {
        letter = CurrentFolder::drive();
    }
    if (table.find(letter) == nullptr)
        fail(ErrorNumber::PathFileAccessError);

    ResolvedPath path;
    path.drive = letter;
    if (rest.isEmpty() || !isSeparator(rest.front()))
        path = CurrentFolder::pathOf(letter);
    walkParts(path.names, rest);
    return path;
}

std::optional<ResolvedPath> pathFromHost(const QByteArray& hostPath) {
    const std::optional<QByteArray> folder = DriveTable::cleanHostFolder(hostPath);
    if (!folder)
        return std::nullopt;
    const QByteArray clean = folder->isEmpty() ? QByteArray("/") : *folder;
    QList<QByteArray> parts = folder->split('/');
    parts.removeFirst();  // the empty text before the leading slash

    const DriveTable::Drive* drive = DriveTable::current().driveOfHostPath(clean);
    if (drive == nullptr)
        return std::nullopt;
    ResolvedPath path;
    path.drive = drive->letter;
    const qsizetype rootParts = drive->hostRoot.count('/');
    for (qsizetype i = rootParts; i < parts.size(); ++i)
        path.names << HostNames::toDisplay(parts.at(i));
    return path;
}

QString fromHost(const QByteArray& hostPath) {
    const std::optional<ResolvedPath> path = pathFromHost(hostPath);
    return path ? path->windowsPath() : QString();
}

}  // namespace WinPath
