#include "WalkRun.h"
#include "platform/Failure.h"
#include "platform/FileSystemObject.h"
#include "platform/NameOrder.h"
#include "scan/core/FolderReadAhead.h"
#include "scan/core/FolderWalk.h"
#include "support/FixtureTree.h"
#include "support/HostFaults.h"
#include "support/TestSupport.h"

#include <sys/resource.h>
#include <QDir>
#include <QTest>
#include <cerrno>

namespace {

// Lowers the process's descriptor limit (the soft one, as ulimit -n does) while alive.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_NOFILE, &m_before);
        struct rlimit lowered = m_before;
        lowered.rlim_cur = limit;
        m_set = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_before); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;
    [[nodiscard]] bool isSet() const { return m_set; }

private:
    struct rlimit m_before {};
    bool m_set = false;
};

// Folders with folders below them at every level, so that workers read ahead and keep folders
// open, and a chain deeper than a few descriptors reach.
void buildBranchingTree(FixtureTree& f, const QString& top, int chainLevels) {
    for (const char* a : {"a", "b", "c", "d", "e", "f"}) {
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 3; ++j)
                f.file(QStringLiteral("%1/%2/s%3/t%4/x.txt").arg(top, a).arg(i).arg(j));
            f.file(QStringLiteral("%1/%2/s%3/y.txt").arg(top, a).arg(i));
        }
    }
    QString chain = top + QStringLiteral("/deep");
    for (int level = 0; level < chainLevels; ++level) {
        f.folder(chain + QStringLiteral("/side"));
        f.file(chain + QStringLiteral("/z.txt"));
        chain += QStringLiteral("/next");
    }
    f.folder(chain);
}

}  // namespace

// The walk where it runs short: a walk that fails with folders read ahead, and a process with
// few descriptors. Whatever happens, it gives what the one-thread walk gives and leaves nothing
// open.
class FolderWalkLimitsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_settings = std::make_unique<SettingsSandbox>(); }
    void cleanup() { HostFaults::clear(); }

    // A listing taken from the read-ahead, with its handle and the batch of its sub-folders,
    // may be let go after the read-ahead itself is gone.
    void handlesOutliveTheReadAhead() {
        FixtureTree f;
        f.folder("p/a/inner").folder("p/b/inner");
        DirectoryReader reader;
        DirectoryListing listing;
        const int fd = DirectoryReader::openFolder(f.hostBytes("p"));
        QVERIFY(fd >= 0);
        QCOMPARE(reader.read(fd, listing), 0);
        NameOrder::sort(listing);
        const HandleTally tally = std::make_shared<std::atomic<int>>(0);
        auto parent = std::make_shared<FolderHandle>(fd, tally);
        auto readAhead = std::make_unique<FolderReadAhead>(ThreadPolicy::standard(), 2, tally, 64);
        std::shared_ptr<FolderReadAhead::Batch> batch = readAhead->submit(parent, listing, {});
        parent.reset();
        SubFolderRead first;
        std::shared_ptr<FolderReadAhead::Batch> below;
        readAhead->take(*batch, 0, reader, first, below);
        QCOMPARE(first.error, 0);
        QVERIFY(first.handle != nullptr);
        QVERIFY(tally->load() >= 1);

        readAhead.reset();
        first.reset();
        below.reset();
        batch.reset();
        QCOMPARE(tally->load(), 0);
    }

    // A walk that fails while workers hold folders open: the scan path spelled otherwise, with
    // sub-folders below its sub-folders, and a folder that the host refuses a descriptor for.
    void failedWalkWithFoldersReadAhead_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("failure");
        QTest::newRow("dot component") << "dot" << int(ErrorNumber::ElementNotFound);
        QTest::newRow("doubled separator") << "doubled" << int(ErrorNumber::ElementNotFound);
        QTest::newRow("error 67 in mid-walk") << "no descriptor" << 67;
    }
    void failedWalkWithFoldersReadAhead() {
        QFETCH(QString, how);
        QFETCH(int, failure);
        FixtureTree f;
        buildBranchingTree(f, QStringLiteral("b/top"), 30);
        const QString canonical = f.windowsPath("b/top");
        QString path = canonical;
        if (how == u"dot")
            path = f.windowsPath("b") + QStringLiteral("\\.\\top");
        if (how == u"doubled")
            path = f.windowsPath("b") + QStringLiteral("\\\\top");
        if (how == u"no descriptor")
            HostFaults::failFolderListing(f.windowsPath("b/top/d/s3"), EMFILE);

        const auto single = runWalk(path, 0);
        QCOMPARE(single->failure, failure);
        const int descriptorsBefore = openDescriptors();
        // The workers race the failing walk: a few rounds make sure some had folders open.
        for (int round = 0; round < 20; ++round) {
            const auto ahead = runWalk(path, 8);
            QCOMPARE(ahead->summary(), single->summary());
            QCOMPARE(openDescriptors(), descriptorsBefore);
        }
    }

    // Under a low descriptor limit the read-ahead holds what the limit leaves, and the walk
    // comes out exactly as the one-thread walk does without any limit.
    void lowDescriptorLimit_data() {
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("limit");  // > 0: ulimit -n; <= 0: -(descriptors left free)
        for (const int threads : {0, 8}) {
            const QString way =
                threads ? QStringLiteral(" / read-ahead") : QStringLiteral(" / one thread");
            QTest::newRow(qPrintable("ulimit -n 12" + way)) << threads << 12;
            QTest::newRow(qPrintable("ulimit -n 16" + way)) << threads << 16;
            QTest::newRow(qPrintable("ulimit -n 64" + way)) << threads << 64;
            QTest::newRow(qPrintable("two left" + way)) << threads << -2;
            QTest::newRow(qPrintable("three left" + way)) << threads << -3;
            QTest::newRow(qPrintable("five left" + way)) << threads << -5;
            QTest::newRow(qPrintable("nine left" + way)) << threads << -9;
        }
    }
    void lowDescriptorLimit() {
        QFETCH(int, threads);
        QFETCH(int, limit);
        FixtureTree f;
        buildBranchingTree(f, QStringLiteral("r"), 60);
        const QString path = f.windowsPath("r");
        const auto unlimited = runWalk(path, 0);
        QCOMPARE(unlimited->failure, 0);

        const int descriptorsBefore = openDescriptors();
        const int soft = limit > 0 ? limit : descriptorsBefore - limit;
        if (soft < descriptorsBefore + 2)
            QSKIP("the test process holds too many descriptors for this limit");
        std::unique_ptr<WalkRun> limited;
        {
            const DescriptorLimit lowered{rlim_t(soft)};
            QVERIFY(lowered.isSet());
            limited = runWalk(path, threads);
        }
        QCOMPARE(limited->summary(), unlimited->summary());
        QCOMPARE(limited->progress, unlimited->progress);
        QCOMPARE(openDescriptors(), descriptorsBefore);
    }

    // The read-ahead shrinks rather than switching off while a few descriptors are free.
    void readAheadShrinksToTheLimit() {
        FixtureTree f;
        buildBranchingTree(f, QStringLiteral("r"), 5);
        const int descriptorsBefore = openDescriptors();
        FolderTree tree;
        ScanCounters counters;
        const FileSystemObject fileSystem;
        FolderWalk walk(fileSystem, tree, counters);
        walk.setReadAheadThreads(8);
        tree.addRoot(f.windowsPath("r"));
        {
            const DescriptorLimit lowered{rlim_t(descriptorsBefore + 24)};
            QVERIFY(lowered.isSet());
            walk.scanFolder(f.windowsPath("r"));
        }
        QVERIFY(walk.readAheadThreadsUsed() >= 1);
        QVERIFY(walk.readAheadThreadsUsed() < 8);
        tree.clear();
        tree.addRoot(f.windowsPath("r"));
        walk.scanFolder(f.windowsPath("r"));
        QCOMPARE(walk.readAheadThreadsUsed(), 8);
    }

private:
    std::unique_ptr<SettingsSandbox> m_settings;
};

QTEST_GUILESS_MAIN(FolderWalkLimitsTest)
#include "test_folder_walk_limits.moc"
