#include "IconExtracter.h"

#include "info/IconTheme.h"
#include "platform/DriveInfo.h"
#include "platform/DriveTable.h"
#include "platform/Failure.h"
#include "platform/HostItem.h"
#include "platform/WinPath.h"

#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>

namespace {

constexpr int iconPixels = 32;

bool isDriveText(const QString& text) {
    if (text.size() < 2 || text.size() > 3 || text.at(1) != u':')
        return false;
    const QChar letter = text.at(0);
    if (!((letter >= u'A' && letter <= u'Z') || (letter >= u'a' && letter <= u'z')))
        return false;
    return text.size() == 2 || text.at(2) == u'\\' || text.at(2) == u'/';
}

// The theme's icon of the first of `names` it has, with that name; else Qt's own picture, under
// the name of the kind it stands for.
struct Found {
    QIcon icon;
    QString name;
};
Found themed(const QStringList& names, const QIcon& fallback, const QString& fallbackName) {
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        const QIcon icon = QIcon::fromTheme(name);
        if (!icon.isNull())
            return {icon, name};
    }
    return {fallback, fallbackName};
}

// The theme's names for a drive of a type, most particular first.
QStringList driveIconNames(unsigned type) {
    switch (type) {
        case DriveInfo::Type::Removable:
            return {QStringLiteral("drive-removable-media"), QStringLiteral("media-removable"),
                    QStringLiteral("drive-harddisk")};
        case DriveInfo::Type::CdRom:
            return {QStringLiteral("drive-optical"), QStringLiteral("media-optical"),
                    QStringLiteral("drive-harddisk")};
        case DriveInfo::Type::Remote:
            return {QStringLiteral("folder-remote"), QStringLiteral("network-server"),
                    QStringLiteral("drive-harddisk")};
        case DriveInfo::Type::RamDisk:
            return {QStringLiteral("media-flash"), QStringLiteral("drive-harddisk")};
        default:
            return {QStringLiteral("drive-harddisk")};
    }
}

}  // namespace

IconExtracter::IconExtracter(QWidget* parent) : QWidget(parent) {
    IconTheme::makeTypeIconsFindable();
    // Flat, on the window colour, like the control's stored settings.
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    setAutoFillBackground(true);
}

IconExtracter::~IconExtracter() = default;

QSize IconExtracter::sizeHint() const {
    return {iconPixels + 1, iconPixels + 1};
}

void IconExtracter::ShowPathIcon(QString& path) {
    show(lookUp(path));
}

IconExtracter::PathFacts IconExtracter::lookUp(const QString& path) {
    std::optional<ResolvedPath> resolved;
    if (!isDriveText(path)) {
        try {
            resolved = WinPath::resolve(path);
        } catch (const Failure&) {
        }
    }
    return lookUp(path, resolved);
}

IconExtracter::PathFacts IconExtracter::lookUp(const QString& path,
                                               const std::optional<ResolvedPath>& known) {
    PathFacts facts;
    if (isDriveText(path)) {
        facts.kind = PathFacts::Kind::Drive;
        facts.drive = path;
        return facts;
    }
    if (!known)
        return facts;
    const ResolvedPath& resolved = *known;
    const QByteArray host = resolved.hostPath();
    if (resolved.isRoot()) {
        facts.kind = PathFacts::Kind::Drive;
        facts.drive = resolved.windowsPath();
        return facts;
    }
    const HostItem::Facts item = HostItem::itself(host);  // an empty path is not found
    if (item.error != 0)
        return facts;

    const QMimeDatabase mimes;
    const QString hostText = QFile::decodeName(host);
    const bool reachableByName = QFile::encodeName(hostText) == host;
    QMimeType mime;
    if (item.kind == HostItem::Kind::Folder) {
        facts.kind = PathFacts::Kind::Folder;
        mime = mimes.mimeTypeForName(QStringLiteral("inode/directory"));
    } else {
        facts.kind = PathFacts::Kind::File;
        // A name that is not valid UTF-8 cannot be opened through Qt: judge by its name alone.
        mime = reachableByName
                   ? mimes.mimeTypeForFile(QFileInfo(hostText))
                   : mimes.mimeTypeForFile(resolved.name(), QMimeDatabase::MatchExtension);
    }
    facts.mimeIcon = mime.iconName();
    facts.mimeGenericIcon = mime.genericIconName();
    return facts;
}

void IconExtracter::show(const PathFacts& facts) {
    const QFileIconProvider provider;
    // The type's own icon, then the theme's generic one for its kind (text, image, ...), then
    // the theme's plain folder or document, then Qt's own picture.
    switch (facts.kind) {
        case PathFacts::Kind::Blank:
            clear();
            return;
        case PathFacts::Kind::Drive:
            ShowDriveIcon(facts.drive);
            return;
        case PathFacts::Kind::Folder: {
            const Found found =
                themed({facts.mimeIcon, facts.mimeGenericIcon, QStringLiteral("folder")},
                       provider.icon(QAbstractFileIconProvider::Folder), QStringLiteral("folder"));
            display(found.icon, found.name);
            return;
        }
        case PathFacts::Kind::File: {
            const Found found =
                themed({facts.mimeIcon, facts.mimeGenericIcon, QStringLiteral("text-x-generic")},
                       provider.icon(QAbstractFileIconProvider::File),
                       QStringLiteral("text-x-generic"));
            display(found.icon, found.name);
            return;
        }
    }
}

void IconExtracter::ShowDriveIcon(QString drive) {
    const DriveTable::Drive* found =
        drive.isEmpty() ? nullptr : DriveTable::current().find(drive.at(0));
    if (found == nullptr) {
        clear();
        return;
    }
    const unsigned type = DriveInfo::typeOf(*found);
    const QFileIconProvider provider;
    const QIcon fallback = provider.icon(type == DriveInfo::Type::Remote
                                             ? QAbstractFileIconProvider::Network
                                             : QAbstractFileIconProvider::Drive);
    const QStringList names = driveIconNames(type);
    const Found icon = themed(names, fallback, names.first());
    display(icon.icon, icon.name);
}

void IconExtracter::display(const QIcon& icon, const QString& name) {
    m_icon = icon;
    m_iconName = icon.isNull() ? QString() : name;
    update();
}

void IconExtracter::clear() {
    display(QIcon(), QString());
}

void IconExtracter::paintEvent(QPaintEvent* /*event*/) {
    if (m_icon.isNull())
        return;
    QPainter painter(this);
    const QRect area((width() - iconPixels) / 2, (height() - iconPixels) / 2, iconPixels,
                     iconPixels);
    m_icon.paint(&painter, area, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}
