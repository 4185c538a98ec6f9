#include "platform/DirectoryReader.h"
#include "platform/NameOrder.h"
#include "scan/core/FolderReadAhead.h"
#include "scan/core/ThreadPolicy.h"
#include "support/FixtureTree.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QStringList>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Readers that note the name of each folder they read, in order, and hold the read of the
// folder named "gate" until opened.
class NotingReaders : public DirectoryReader::Kind {
public:
    [[nodiscard]] std::unique_ptr<DirectoryReader> make() const override {
        return std::make_unique<Reader>(const_cast<NotingReaders&>(*this));
    }

    void open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool waitUntilGateReached() {
        return waitFor([this] { return !m_read.isEmpty(); });
    }
    bool waitForReads(int count) {
        return waitFor([this, count] { return m_read.size() >= count; });
    }
    QStringList read() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_read;
    }

private:
    class Reader : public DirectoryReader {
    public:
        explicit Reader(NotingReaders& owner) : m_owner(owner) {}
        int read(int fd, DirectoryListing& listing) override {
            const QString name =
                QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)))
                    .fileName();
            {
                std::unique_lock<std::mutex> lock(m_owner.m_mutex);
                m_owner.m_read << name;
                m_owner.m_changed.notify_all();
                if (name == u"gate")
                    m_owner.m_changed.wait(lock, [this] { return m_owner.m_open; });
            }
            return DirectoryReader::read(fd, listing);
        }

    private:
        NotingReaders& m_owner;
    };

    template <typename Done>
    bool waitFor(Done done) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), done);
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_read;
    bool m_open = false;
};

}  // namespace

// The order in which the read-ahead's workers read folders.
class FolderReadAheadTest : public QObject {
    Q_OBJECT

private slots:
    // Folders are read in the order the walk gets to them, whatever order their batches came
    // in: the sub-folders of the scanned folder's first sub-folder before those of its second,
    // also when the second's were handed over last.
    void readsInTheWalksOrder() {
        FixtureTree f;
        f.folder("p/a/a0").folder("p/a/a1").folder("p/b/b0").folder("p/b/b1").folder("q/gate");
        const HandleTally tally = std::make_shared<std::atomic<int>>(0);
        NotingReaders readers;
        FolderReadAhead readAhead(ThreadPolicy::standard(), 1, tally, 64, readers);
        QCOMPARE(readAhead.workers(), 1);

        // The one worker is held in a folder while the batches come.
        auto gate = open(f, "q", tally);
        const auto gateBatch = readAhead.submit(gate.handle, gate.listing, {});
        QVERIFY(readers.waitUntilGateReached());
        auto a = open(f, "p/a", tally);
        auto b = open(f, "p/b", tally);
        const auto first = readAhead.submit(a.handle, a.listing, {0});
        const auto second = readAhead.submit(b.handle, b.listing, {1});
        readers.open();

        QVERIFY(readers.waitForReads(5));
        QCOMPARE(readers.read(), (QStringList{"gate", "a0", "a1", "b0", "b1"}));
    }

    // Stopped while the walk waits for a folder that a worker reads: the walk is told at once,
    // the read-ahead goes without waiting for that read, and the worker ends once it returns.
    void stoppingWakesTheWalkWaitingForAWorker() {
        FixtureTree f;
        f.folder("q/gate/below");
        const HandleTally tally = std::make_shared<std::atomic<int>>(0);
        NotingReaders readers;  // outlives the worker, which reads with it
        const int threadsBefore = threadsOfThisProcess();
        StopSignal stop;
        auto readAhead = std::make_unique<FolderReadAhead>(ThreadPolicy::standard(), 2, tally, 64,
                                                           readers, stop);
        auto q = open(f, "q", tally);
        const auto batch = readAhead->submit(q.handle, q.listing, {});
        QVERIFY(readers.waitUntilGateReached());

        std::thread stopper([stop] { stop.stop(); });
        DirectoryReader reader;
        SubFolderRead out;
        std::shared_ptr<FolderReadAhead::Batch> below;
        QVERIFY_THROWS_EXCEPTION(StopSignal::Stopped,
                                 readAhead->take(*batch, 0, reader, out, below));
        stopper.join();
        // Gone without waiting for the read: with a wait the test would stand still here.
        readAhead.reset();
        QTRY_COMPARE(threadsOfThisProcess(), threadsBefore + 1);
        readers.open();
        QTRY_COMPARE(threadsOfThisProcess(), threadsBefore);
        // The worker read nothing more after its read returned.
        QCOMPARE(readers.read(), QStringList{"gate"});
    }

private:
    struct OpenFolder {
        std::shared_ptr<FolderHandle> handle;
        DirectoryListing listing;
    };
    static OpenFolder open(const FixtureTree& f, const char* path, const HandleTally& tally) {
        OpenFolder folder;
        const int fd = DirectoryReader::openFolder(f.hostBytes(QString::fromUtf8(path)));
        if (fd < 0)
            return folder;
        DirectoryReader reader;
        if (reader.read(fd, folder.listing) == 0)
            NameOrder::sort(folder.listing);
        folder.handle = std::make_shared<FolderHandle>(fd, tally);
        return folder;
    }
};

QTEST_GUILESS_MAIN(FolderReadAheadTest)
#include "test_folder_read_ahead.moc"
