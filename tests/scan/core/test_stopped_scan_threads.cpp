// The threads a stopped scan leaves behind: only those inside a drive call that has not returned,
// however often a scan on the same stalled folder is started and stopped; each of them ends when
// its drive answers.
#include "platform/DriveCall.h"
#include "platform/ThreadStarter.h"
#include "scan/core/FolderScan.h"
#include "scan/core/ThreadPolicy.h"
#include "support/FixtureTree.h"
#include "support/HostFaults.h"
#include "support/StallingDrive.h"
#include "support/TestSupport.h"

#include <QTest>
#include <atomic>
#include <functional>
#include <string_view>

namespace {

// A window that only holds a path box: the scan's steps go nowhere, and its wait for the walk
// returns at once, so that the test stops the scan while the walk waits on the drive.
class PathBoxWindow : public FolderScan::Window {
public:
    explicit PathBoxWindow(QString pathBox) : m_pathBox(std::move(pathBox)) {}
    [[nodiscard]] QString pathBoxText() const override { return m_pathBox; }
    void writePathBox(const QString& text) override { m_pathBox = text; }
    void emptyResults() override {}
    void setCaption(const QString&) override {}
    void bringForward() override {}
    void expandRoot() override {}
    void assignResults(std::shared_ptr<const ReportText>) override {}
    void walkStarted(DriveCall&) override {}

private:
    QString m_pathBox;
};

constexpr int rounds = 20;

// The host's threads, counting the read-ahead workers it starts.
class CountingStarter : public ThreadStarter {
public:
    [[nodiscard]] std::thread start(const char* name, std::function<void()> work) override {
        if (std::string_view(name) == "read-ahead")
            ++readAheadStarted;
        return ThreadStarter::start(name, std::move(work));
    }
    std::atomic<int> readAheadStarted{0};
};

}  // namespace

class StoppedScanThreadsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_settings = std::make_unique<SettingsSandbox>(); }
    void cleanup() { HostFaults::clear(); }

    // A reader held as a hung drive holds it (the test's stand-in for the host's reader).
    void aStoppedScanLeavesOnlyTheHeldReadOnAHeldReader() {
        FixtureTree tree;
        buildTree(tree);
        HostFaults::holdFolderListing(tree.windowsPath(QStringLiteral("b\\slow")));
        FolderScan scan;
        scan.setReaders(HostFaults::readers());
        stopAndRescan(scan, tree.windowsPath(), [] { return HostFaults::heldListings(); });
        HostFaults::releaseHeldListings();
        QTRY_COMPARE(threadsOfThisProcess(), m_threadsBefore);
    }

    // The same on the stalling FUSE drive, whose held listing the kernel waits in.
    void aStoppedScanLeavesOnlyTheHeldReadOnAStalledDrive() {
        StallingDrive drive;
        SKIP_WITHOUT_STALLING_DRIVE(drive);
        buildTree(drive);
        drive.hold(QStringLiteral("list"), QStringLiteral("b/slow"));
        FolderScan scan;
        stopAndRescan(scan, drive.windowsPath(), [&drive] { return int(drive.held().size()); });
        drive.release();
        QTRY_COMPARE(threadsOfThisProcess(), m_threadsBefore);
    }

    // Stopped while the drive holds the scanned folder's own listing: once that returns, the walk
    // ends without starting its read-ahead.
    void aWalkStoppedInItsFirstReadStartsNoHelper() {
        FixtureTree tree;
        buildTree(tree);
        HostFaults::holdFolderListing(tree.windowsPath());
        CountingStarter starter;
        const ThreadPolicy threads(starter, ThreadPolicy::maxHelpers + 1);
        FolderScan scan;
        scan.setReaders(HostFaults::readers());
        scan.setThreads(threads);
        PathBoxWindow window(tree.windowsPath());
        scan.run(window);
        QTRY_COMPARE(HostFaults::heldListings(), 1);
        scan.stop();
        HostFaults::releaseHeldListings();
        QTRY_COMPARE(DriveCall::threadsLeft(), 0);
        QCOMPARE(starter.readAheadStarted.load(), 0);
    }

private:
    // The walk reads the long first folder while the read-ahead gets to the held one below the
    // second, so that the walk waits for a worker there; or it gets there first itself.
    template <typename Tree>
    static void buildTree(Tree& tree) {
        for (int i = 0; i < 40; ++i)
            tree.folder(QStringLiteral("a/%1").arg(i));
        tree.file("b/slow/x.txt").file("top.txt");
    }

    // Starts and stops a scan of `path` round after round, each time once its walk is held in
    // the drive: after each stop the process has the threads it had before and those held in
    // the drive (heldNow), and nothing else, at once.
    void stopAndRescan(FolderScan& scan, const QString& path, const std::function<int()>& heldNow) {
        scan.setThreads(m_threads);
        m_threadsBefore = threadsOfThisProcess();
        QVERIFY(m_threadsBefore > 0);
        const int heldBefore = heldNow();
        for (int round = 1; round <= rounds; ++round) {
            PathBoxWindow window(path);
            scan.run(window);
            QVERIFY(scan.isWalking());
            QTRY_COMPARE(heldNow(), heldBefore + round);
            scan.stop();
            QVERIFY(scan.wasStopped());
            QTRY_COMPARE(threadsOfThisProcess(), m_threadsBefore + round);
        }
        qInfo("threads: %d before, %d after %d stopped scans", m_threadsBefore,
              threadsOfThisProcess(), rounds);
    }

    std::unique_ptr<SettingsSandbox> m_settings;
    // More read-ahead workers than a small machine would start, so that they would show. It
    // outlives every walk, those left behind in a drive included.
    const ThreadPolicy m_threads{ThreadStarter::host(), ThreadPolicy::maxHelpers + 1};
    int m_threadsBefore = 0;
};

QTEST_GUILESS_MAIN(StoppedScanThreadsTest)
#include "test_stopped_scan_threads.moc"
