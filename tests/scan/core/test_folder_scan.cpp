// The scan command without a window: the steps it asks of the window and their order, the scan
// path it derives from the path box, its progress and how each run ends.
#include "platform/CurrentFolder.h"
#include "platform/Failure.h"
#include "scan/core/FolderScan.h"
#include "scan/core/ReportText.h"
#include "support/FixtureTree.h"
#include "support/HostFaults.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <cerrno>

namespace {

// A window that records each step the scan asks of it, and keeps a path box and a results box.
class RecordingWindow : public FolderScan::Window {
public:
    explicit RecordingWindow(QString pathBox) : m_pathBox(std::move(pathBox)) {}

    QStringList steps;
    QByteArray results;
    std::vector<std::shared_ptr<const ReportText>> reports;  // as the box keeps them

    [[nodiscard]] QString pathBoxText() const override { return m_pathBox; }
    void writePathBox(const QString& text) override {
        m_pathBox = text;
        steps << QStringLiteral("path box: ") + text;
    }
    void emptyResults() override {
        results.clear();
        steps << QStringLiteral("empty results");
    }
    void setCaption(const QString& caption) override {
        steps << QStringLiteral("caption: ") + caption;
    }
    void bringForward() override { steps << QStringLiteral("bring forward"); }
    void expandRoot() override { steps << QStringLiteral("expand root"); }
    void assignResults(std::shared_ptr<const ReportText> report) override {
        QByteArray text;
        report->read(0, report->end().byte, text);
        // The length and the lines its index tells are those read.
        steps << QStringLiteral("results: %1 of %2 bytes in %3 of %4 lines")
                     .arg(text.size())
                     .arg(report->end().byte)
                     .arg(text.count('\n'))
                     .arg(report->end().line);
        results = text;
        reports.push_back(std::move(report));
    }

private:
    QString m_pathBox;
};

// Runs the scan in the window and waits, the event loop turning, until it has ended either way
// (the walk runs on a thread and the steps after it come later). False when it has not ended in
// time.
[[nodiscard]] bool runToItsEnd(FolderScan& scan, RecordingWindow& window) {
    QSignalSpy completed(&scan, &FolderScan::completed);
    QSignalSpy aborted(&scan, &FolderScan::aborted);
    scan.run(window);
    return QTest::qWaitFor([&] { return completed.size() + aborted.size() > 0; });
}

}  // namespace

class FolderScanTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_settings = std::make_unique<SettingsSandbox>(); }
    void cleanup() { HostFaults::clear(); }

    void scanPathOfAPathBoxText_data() {
        QTest::addColumn<QString>("pathBox");
        QTest::addColumn<QString>("scanPath");
        QTest::newRow("folder") << "C:\\tmp\\a\\"
                                << "C:\\tmp\\a";
        QTest::newRow("several backslashes") << "C:\\tmp\\a\\\\\\"
                                             << "C:\\tmp\\a";
        QTest::newRow("no backslash") << "C:\\tmp\\a"
                                      << "C:\\tmp\\a";
        QTest::newRow("drive root") << "C:\\"
                                    << "C:\\";
        QTest::newRow("drive root doubled") << "C:\\\\"
                                            << "C:\\";
        QTest::newRow("short text") << "\\\\"
                                    << "\\\\";
        QTest::newRow("empty") << ""
                               << "";
    }
    void scanPathOfAPathBoxText() {
        QFETCH(QString, pathBox);
        QFETCH(QString, scanPath);
        QCOMPARE(FolderScan::scanPathOf(pathBox), scanPath);
    }

    // The path box as the scan's first step writes it back. The current drive is C:.
    void normalizedPathBox_data() {
        QTest::addColumn<QString>("pathBox");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("full path") << "c:/tmp/a"
                                   << "C:\\tmp\\a\\";
        QTest::newRow("root-relative: its drive put in") << "\\tmp\\a"
                                                         << "C:\\tmp\\a\\";
        QTest::newRow("the current drive's root") << "\\"
                                                  << "C:\\";
        QTest::newRow("host path") << "/tmp/a/"
                                   << "C:\\tmp\\a\\";
        QTest::newRow("host root") << "/"
                                   << "C:\\";
        QTest::newRow("relative stays relative") << "tmp\\a"
                                                 << "Tmp\\a\\";
        QTest::newRow("spelled otherwise stays so") << "C:\\tmp\\.\\a"
                                                    << "C:\\tmp\\.\\a\\";
        QTest::newRow("empty stays empty") << ""
                                           << "";
    }
    void normalizedPathBox() {
        QFETCH(QString, pathBox);
        QFETCH(QString, normalized);
        CurrentFolder::change(QStringLiteral("C:\\"));
        QCOMPARE(FolderScan::normalizedPathBox(pathBox), normalized);
    }

    void aScanAsksTheWindowsStepsInOrder() {
        FixtureTree fixture;
        fixture.file("a/one.txt").folder("b");
        const QString path = fixture.windowsPath();
        // Normalising keeps a path that already ends in a backslash; the scan path drops them all.
        RecordingWindow window(path + QStringLiteral("\\\\"));
        FolderScan scan;
        QSignalSpy completed(&scan, &FolderScan::completed);
        QSignalSpy aborted(&scan, &FolderScan::aborted);
        QStringList captions;
        connect(&scan, &FolderScan::progress, &scan,
                [&](const QString& caption) { captions << caption; });

        scan.run(window);
        QVERIFY(scan.isRunning());  // the walk goes on after run() has returned

        QTRY_COMPARE(completed.size() + aborted.size(), 1);
        QCOMPARE(completed.size(), 1);
        QCOMPARE(completed[0][0].toString(), path);
        QCOMPARE(aborted.size(), 0);
        QVERIFY(!scan.failure());
        QVERIFY(!scan.isRunning());
        const QString report = QString::fromUtf8(window.results);
        QCOMPARE(window.steps,
                 (QStringList{"path box: " + path + "\\\\", "empty results",
                              "caption: ", "bring forward", "expand root",
                              QStringLiteral("results: %1 of %1 bytes in %2 of %2 lines")
                                  .arg(window.results.size())
                                  .arg(window.results.count('\n')),
                              "caption: " + path, "path box: " + path}));
        QVERIFY(report.contains(QStringLiteral("Number of Folders:\n           2\n")));
        QVERIFY(report.contains(QStringLiteral("Number of Files:\n           1\n")));
        QVERIFY(report.endsWith(path + QStringLiteral("\\b\n")));
        QCOMPARE(captions,
                 (QStringList{"50.00% Loaded...", "100.00% Loaded...", "25.00%  Loaded Results...",
                              "50.00%  Loaded Results...", "75.00%  Loaded Results...",
                              "100.00%  Loaded Results..."}));
        QCOMPARE(scan.tree().count(), 4u);
        QCOMPARE(scan.model().rowCount(), 1);

        // A new scan makes a tree of its own: the report given before still reads its own.
        fixture.file("c.txt");
        scan.run(window);
        QTRY_COMPARE(completed.size(), 2);
        QByteArray before;
        window.reports.front()->read(0, window.reports.front()->end().byte, before);
        QVERIFY(report.toUtf8() == before);
        QVERIFY(window.results.endsWith("\\c.txt\n"));
    }

    // A failed walk leaves what it had done: the root node, no report, the caption as last set.
    void aFailedScanKeepsItsRootAndTellsWhy_data() {
        QTest::addColumn<QString>("pathBox");
        QTest::addColumn<int>("number");
        QTest::newRow("missing folder") << "missing" << int(ErrorNumber::PathNotFound);
        QTest::newRow("path spelled otherwise") << "." << int(ErrorNumber::ElementNotFound);
    }
    void aFailedScanKeepsItsRootAndTellsWhy() {
        QFETCH(QString, pathBox);
        QFETCH(int, number);
        FixtureTree fixture;
        fixture.file("child.txt");
        const QString path = fixture.windowsPath() + '\\' + pathBox;
        RecordingWindow window(path);
        FolderScan scan;
        QSignalSpy completed(&scan, &FolderScan::completed);
        QSignalSpy aborted(&scan, &FolderScan::aborted);

        scan.run(window);

        QTRY_COMPARE(completed.size() + aborted.size(), 1);
        QCOMPARE(aborted.size(), 1);
        QCOMPARE(completed.size(), 0);
        QVERIFY(scan.failure());
        QCOMPARE(scan.failure()->number(), number);
        QCOMPARE(window.steps, (QStringList{"path box: " + path + '\\', "empty results",
                                            "caption: ", "bring forward"}));
        QCOMPARE(scan.tree().count(), 1u);
        QCOMPARE(scan.tree().key(1), path);
        QCOMPARE(scan.model().rowCount(), 1);  // the view sees the root again
        QVERIFY(window.results.isEmpty());
        QVERIFY(!scan.isRunning());
    }

    // The window's progress view follows these: the walk has ended before the tree and the
    // report reach the window.
    void aRunTellsWhenItsWalkStartsAndEnds() {
        FixtureTree fixture;
        fixture.file("a/x.txt");
        RecordingWindow window(fixture.windowsPath());
        FolderScan scan;
        QStringList told;
        for (const auto& [signal, name] :
             {std::pair{&FolderScan::started, "started"}, {&FolderScan::walkStarted, "walk started"},
              {&FolderScan::walkEnded, "walk ended"}, {&FolderScan::stopped, "stopped"}})
            connect(&scan, signal, &scan, [&told, name = QString::fromLatin1(name)] { told << name; });
        connect(&scan, &FolderScan::completed, &scan, [&] { told << QStringLiteral("completed"); });
        connect(&scan, &FolderScan::walkEnded, &scan,
                [&] { told << QStringLiteral("steps so far: %1").arg(window.steps.size()); });
        scan.run(window);
        QTRY_VERIFY(!scan.isRunning());
        QCOMPARE(told, (QStringList{"started", "walk started", "walk ended", "steps so far: 4",
                                    "completed"}));
        QVERIFY(window.steps.size() > 4);  // the tree, the report and the caption came after
    }

    void unreadableFoldersAreCountedAndNamed() {
        FixtureTree fixture;
        fixture.file("closed/secret.txt").file("open/x.txt");
        HostFaults::failFolderListing(fixture.windowsPath("closed"), EACCES);
        RecordingWindow window(fixture.windowsPath());
        FolderScan scan;
        scan.setReaders(HostFaults::readers());
        QVERIFY(runToItsEnd(scan, window));
        QVERIFY(!scan.failure());
        QCOMPARE(scan.unreadableCount(), 1);
        QCOMPARE(scan.unreadablePaths(), QStringList{fixture.windowsPath("closed")});

        // The next scan starts from nothing.
        HostFaults::clear();
        QVERIFY(runToItsEnd(scan, window));
        QVERIFY(!scan.failure());
        QCOMPARE(scan.unreadableCount(), 0);
        QVERIFY(scan.unreadablePaths().isEmpty());
        QCOMPARE(scan.counters().folderCount, 2);
        QCOMPARE(scan.counters().fileCount, 2);
    }

    // The event loop turns while a scan runs; a command that arrives meanwhile is ignored rather
    // than started over the running one.
    void aRunInsideARunIsIgnored() {
        FixtureTree fixture;
        fixture.folder("a").folder("b");
        RecordingWindow window(fixture.windowsPath());
        FolderScan scan;
        QSignalSpy completed(&scan, &FolderScan::completed);
        int insideRuns = 0;
        bool runningInside = false;
        connect(&scan, &FolderScan::progress, &scan, [&] {
            runningInside = scan.isRunning();
            ++insideRuns;
            scan.run(window);
        });
        scan.run(window);
        QTRY_COMPARE(completed.size(), 1);
        QVERIFY(insideRuns > 0);
        QVERIFY(runningInside);
        // No second run was started after the first ended.
        QTest::qWait(0);
        QVERIFY(!scan.isRunning());
        QCOMPARE(completed.size(), 1);
        QCOMPARE(window.steps.count(QStringLiteral("empty results")), 1);
        QCOMPARE(scan.tree().count(), 3u);
    }

private:
    std::unique_ptr<SettingsSandbox> m_settings;
};

QTEST_GUILESS_MAIN(FolderScanTest)
#include "test_folder_scan.moc"
