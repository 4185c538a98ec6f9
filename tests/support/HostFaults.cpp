#include "HostFaults.h"

#include "platform/CurrentFolder.h"
#include "platform/DirectoryListing.h"
#include "platform/DirectoryReader.h"
#include "platform/WinPath.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace {

// The canonical spelling of an absolute Windows path, worked out from the text alone (no drive
// table, no current folder). Other texts are kept as they are.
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

class Faults;

// Reads as the host's reader does, but a folder with a listing fault fails as the test said.
class FailingReader : public DirectoryReader {
public:
    explicit FailingReader(const Faults& faults) : m_faults(faults) {}
    [[nodiscard]] int read(int fd, DirectoryListing& listing) override;

private:
    const Faults& m_faults;
};

class Faults : public DirectoryReader::Kind, public CurrentFolder::EntryCheck {
public:
    void add(QHash<QString, int>& faults, const QString& windowsPath, int value) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        faults.insert(canonical(windowsPath), value);
    }
    void clear() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        listing.clear();
        change.clear();
        releaseLocked();
    }
    void hold(const QString& windowsPath) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_held.insert(canonical(windowsPath));
    }
    void release() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        releaseLocked();
    }
    [[nodiscard]] int waiting() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_waiting;
    }
    // Waits while the open folder fd is held.
    void waitIfHeld(int fd) const {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_held.isEmpty())
            return;
        const std::optional<QString> path = windowsPathOf(fd);
        if (!path || !m_held.contains(*path))
            return;
        const unsigned generation = m_releases;
        ++m_waiting;
        m_released.wait(lock, [this, generation] { return m_releases != generation; });
        --m_waiting;
    }

    [[nodiscard]] std::unique_ptr<DirectoryReader> make() const override {
        return std::make_unique<FailingReader>(*this);
    }
    [[nodiscard]] int failureNumber(const ResolvedPath& folder) const override {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            const auto found = change.constFind(folder.windowsPath());
            if (found != change.cend())
                return found.value();
        }
        return CurrentFolder::hostEntryCheck().failureNumber(folder);
    }
    // The fault for the open folder fd, found by the path the host gives for it.
    [[nodiscard]] std::optional<int> listingFault(int fd) const {
        const std::lock_guard<std::mutex> lock(
            m_mutex);  // the drive table is asked from one thread at a time
        if (listing.isEmpty())
            return std::nullopt;
        const std::optional<QString> path = windowsPathOf(fd);
        if (!path)
            return std::nullopt;
        const auto found = listing.constFind(*path);
        if (found == listing.cend())
            return std::nullopt;
        return found.value();
    }

    QHash<QString, int> listing;
    QHash<QString, int> change;

private:
    // Under the lock.
    static std::optional<QString> windowsPathOf(int fd) {
        const QString hostPath = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
        if (hostPath.isEmpty())
            return std::nullopt;
        return WinPath::fromHost(QFile::encodeName(hostPath));
    }
    void releaseLocked() {
        m_held.clear();
        ++m_releases;
        m_released.notify_all();
    }

    // std::mutex rather than QMutex: the thread sanitizer sees these waits (Qt's own wait
    // conditions are not built with it).
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_released;
    QSet<QString> m_held;
    mutable int m_waiting = 0;
    unsigned m_releases = 0;
};

Faults& faults() {
    static Faults instance;
    return instance;
}

int FailingReader::read(int fd, DirectoryListing& listing) {
    m_faults.waitIfHeld(fd);
    if (const std::optional<int> fault = m_faults.listingFault(fd)) {
        listing.clear();
        return *fault;
    }
    return DirectoryReader::read(fd, listing);
}

}  // namespace

namespace HostFaults {

const DirectoryReader::Kind& readers() {
    return faults();
}

const CurrentFolder::EntryCheck& entryCheck() {
    return faults();
}

void failFolderListing(const QString& windowsPath, int hostErrno) {
    faults().add(faults().listing, windowsPath, hostErrno);
}

void failFolderChange(const QString& windowsPath, int failureNumber) {
    faults().add(faults().change, windowsPath, failureNumber);
}

void holdFolderListing(const QString& windowsPath) {
    faults().hold(windowsPath);
}

int heldListings() {
    return faults().waiting();
}

void releaseHeldListings() {
    faults().release();
}

void clear() {
    faults().clear();
}

}  // namespace HostFaults
