// The scan in a real folder-scan window when its threads cannot be had: a helper the host will
// not start leaves the scan to fewer helpers, with the same tree and report; memory that runs out
// inside a helper, or no thread for the walk itself, ends the scan in the out-of-memory failure,
// and the window stays usable.
#include "scan/ReportView.h"
#include "scan/core/FolderScan.h"
#include "scan/core/ThreadPolicy.h"
#include "scan/frmMain.h"
#include "support/FixtureTree.h"
#include "support/HelperFaults.h"
#include "support/WindowTest.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

namespace {

// Four processors' worth of helpers at every site, however small the tree: the report's index
// is made in three parts even for a handful of nodes.
class EveryHelper : public ThreadPolicy {
public:
    explicit EveryHelper(ThreadStarter& starter) : ThreadPolicy(starter, 4) {}
    [[nodiscard]] int sizingParts(std::uint64_t) const override { return 3; }
};

void buildTree(FixtureTree& tree) {
    for (const char* top : {"a", "b", "c", "d"}) {
        for (int i = 0; i < 4; ++i) {
            tree.file(QStringLiteral("%1/s%2/x.txt").arg(top).arg(i));
            tree.folder(QStringLiteral("%1/s%2/t/u").arg(top).arg(i));
        }
        tree.file(QStringLiteral("%1/y.txt").arg(top));
    }
}

}  // namespace

class HelperFailuresTest : public WindowTest {
    Q_OBJECT

private slots:
    void helperFaults_data() {
        QTest::addColumn<QString>("site");
        QTest::addColumn<bool>("memoryRunsOut");
        QTest::addColumn<bool>("failsTheScan");
        for (const char* site : {"read-ahead", "report-index", "*"}) {
            const QString name = QString::fromLatin1(site) == u"*" ? QStringLiteral("every helper")
                                                                   : QString::fromLatin1(site);
            QTest::newRow(qPrintable(name + " / cannot start")) << site << false << false;
            QTest::newRow(qPrintable(name + " / out of memory")) << site << true << true;
        }
        // The walk cannot go on without a thread of its own.
        QTest::newRow("walk / cannot start") << "walk" << false << true;
    }
    void helperFaults() {
        QFETCH(QString, site);
        QFETCH(bool, memoryRunsOut);
        QFETCH(bool, failsTheScan);
        FixtureTree tree;
        buildTree(tree);
        HelperFaults threads;
        const EveryHelper policy(threads);
        frmMain* window = openFrame();
        window->folderScan().setThreads(policy);
        const QString path = tree.windowsPath();

        QVERIFY(typeAndScan(window, path));
        QVERIFY(m_boxes.boxes.isEmpty());
        const QByteArray whole = window->RichTextBox1->bytes();
        QVERIFY(whole.endsWith(QStringLiteral("\\d\\y.txt\n").toUtf8()));

        threads.set(site,
                    memoryRunsOut ? HelperFaults::Fault::Allocation : HelperFaults::Fault::Start);
        QVERIFY(typeAndScan(window, path));
        QVERIFY(memoryRunsOut ? threads.starved() > 0 : threads.refused() > 0);
        if (!failsTheScan) {
            // Fewer helpers, or none: the same report all the same.
            QVERIFY(m_boxes.boxes.isEmpty());
            QCOMPARE(window->RichTextBox1->bytes(), whole);
            QCOMPARE(window->windowTitle(), path);
            return;
        }
        QCOMPARE(m_boxes.boxes.size(), 1);
        QCOMPARE(m_boxes.boxes[0].title, QStringLiteral("Unexpected Error"));
        QVERIFY2(m_boxes.boxes[0].text.contains(QStringLiteral("Number:  7\n")),
                 qPrintable(m_boxes.boxes[0].text));
        // Nothing of the report stays in the box, and no progress text in the caption.
        QVERIFY(window->RichTextBox1->isEmpty());
        QVERIFY(!window->mnuFileSaveInfo->isEnabled());
        QVERIFY2(!window->windowTitle().contains(QStringLiteral("Loaded")),
                 qPrintable(window->windowTitle()));
        QVERIFY(!window->isScanning());

        // The window goes on as before.
        threads.clear();
        QVERIFY(typeAndScan(window, path));
        QCOMPARE(m_boxes.boxes.size(), 1);
        QCOMPARE(window->RichTextBox1->bytes(), whole);
        QCOMPARE(window->windowTitle(), path);
    }
};

QTEST_MAIN(HelperFailuresTest)
#include "test_helper_failures.moc"
