#include "FaultInjection.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

namespace {

struct Registry {
    QMutex mutex;
    QHash<QString, int> listing;
    QHash<QString, int> change;
    QHash<QString, int> write;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// The canonical spelling of an absolute Windows path, worked out from the text alone (no drive
// table, no current folder), so that a fault can be set up before any drive exists. Other texts
// are kept as they are.
QString canonical(const QString& path) {
    if (path.size() < 3 || path.at(1) != u':' || !path.at(0).isLetter() ||
        (path.at(2) != u'\\' && path.at(2) != u'/'))
        return path;
    QString rest = path.mid(3);
    rest.replace(u'/', u'\\');
    QStringList names;
    for (const QString& part : rest.split(u'\\', Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        if (part == u"..") {
            if (!names.isEmpty())
                names.removeLast();
            continue;
        }
        names << part;
    }
    return path.at(0).toUpper() + QStringLiteral(":\\") + names.join(u'\\');
}

using Faults = QHash<QString, int> Registry::*;

void add(Faults faults, const QString& windowsPath, int value) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    (r.*faults).insert(canonical(windowsPath), value);
    FaultInjection::detail::active.store(true, std::memory_order_relaxed);
}

std::optional<int> lookUp(Faults faults, const QString& windowsPath) {
    if (!FaultInjection::any())
        return std::nullopt;
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    const auto found = (r.*faults).constFind(windowsPath);
    if (found == (r.*faults).cend())
        return std::nullopt;
    return found.value();
}

}  // namespace

namespace FaultInjection {

namespace detail {
std::atomic<bool> active{false};
}

void failFolderListing(const QString& windowsPath, int hostErrno) {
    add(&Registry::listing, windowsPath, hostErrno);
}

void failFolderChange(const QString& windowsPath, int failureNumber) {
    add(&Registry::change, windowsPath, failureNumber);
}

void failFileWrite(const QString& windowsPath, int hostErrno) {
    add(&Registry::write, windowsPath, hostErrno);
}

void clear() {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.listing.clear();
    r.change.clear();
    r.write.clear();
    detail::active.store(false, std::memory_order_relaxed);
}

std::optional<int> folderListingFault(const QString& windowsPath) {
    return lookUp(&Registry::listing, windowsPath);
}

std::optional<int> folderChangeFault(const QString& windowsPath) {
    return lookUp(&Registry::change, windowsPath);
}

std::optional<int> fileWriteFault(const QString& windowsPath) {
    return lookUp(&Registry::write, windowsPath);
}

}  // namespace FaultInjection
