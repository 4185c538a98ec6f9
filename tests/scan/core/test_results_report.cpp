#include "common/NumberFormat.h"
#include "scan/core/FolderTree.h"
#include "scan/core/Makev.h"
#include "scan/core/ResultsReport.h"
#include "scan/core/ThreadPolicy.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>
#include <stdexcept>

namespace {

FolderTree::Node add(FolderTree& tree, FolderTree::Node parent, const QByteArray& name,
                     FolderTree::State state = FolderTree::State::Read) {
    return tree.addChild(parent, name.constData(), std::size_t(name.size()), state);
}

QByteArray header(const QByteArray& path, int folders, int files) {
    return "-----------Foldertrek RESULTS-----------\n\nDrive Scanned:\n            " + path +
           "\nNumber of Folders:\n           " + QByteArray::number(folders) +
           "\nNumber of Files:\n           " + QByteArray::number(files) + "\n\n";
}

// A random tree as a walk builds it (depth first, each folder's sub-folders before its files)
// with now and then a node added elsewhere, names with and without stand-ins.
void buildRandomTree(FolderTree& tree, const QString& rootText, int nodes) {
    QRandomGenerator random(2024);
    const QByteArray odd[] = {"caf\xc3\xa9", "a\\b", "\xff", "x y", "\xe6\x97\xa5"};
    std::vector<FolderTree::Node> folders{tree.addRoot(rootText)};
    for (int i = 0; i < nodes; ++i) {
        const bool folder = random.bounded(5) == 0;
        FolderTree::Node parent = folders.back();
        if (random.bounded(50) == 0)
            parent = folders[random.bounded(quint32(folders.size()))];
        else if (folders.size() > 1 && random.bounded(6) == 0)
            folders.pop_back();
        const QByteArray name = odd[random.bounded(5)] + QByteArray::number(i);
        const auto node =
            add(tree, parent, name, folder ? FolderTree::State::Read : FolderTree::State::File);
        if (folder)
            folders.push_back(node);
    }
}

// The report as the tree's own full paths give it, one node at a time.
QByteArray expectedReport(const FolderTree& tree, const QByteArray& path, int folders, int files) {
    QByteArray report = header(path, folders, files);
    for (FolderTree::Node node = 1; node <= tree.count(); ++node)
        report += ::makev(tree.fullPath(node)).toUtf8() + '\n';
    return report;
}

}  // namespace

class ResultsReportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void makev_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("below a drive root") << "C:\\\\WINDOWS"
                                            << "C:\\WINDOWS";
        QTest::newRow("deeper below a drive root") << "C:\\\\WINDOWS\\system32"
                                                   << "C:\\WINDOWS\\system32";
        QTest::newRow("single backslashes stay") << "C:\\a\\b"
                                                 << "C:\\a\\b";
        QTest::newRow("drive root alone") << "C:\\"
                                          << "C:\\";
        QTest::newRow("three become two") << "a\\\\\\b"
                                          << "a\\\\b";
        QTest::newRow("four become two") << "a\\\\\\\\b"
                                         << "a\\\\b";
        QTest::newRow("five become three") << "a\\\\\\\\\\b"
                                           << "a\\\\\\b";
        QTest::newRow("leading pair becomes one") << "\\\\server\\share"
                                                  << "\\server\\share";
        QTest::newRow("trailing pair") << "x\\\\"
                                       << "x\\";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("non-ASCII around pairs") << "C:\\\\Ärger\\\\€"
                                                << "C:\\Ärger\\€";
    }
    void makev() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(::makev(text), expected);
        // The byte version the report uses gives the same text.
        const QByteArray bytes = text.toUtf8();
        QByteArray out = "prefix:";
        appendMakev(out, bytes.constData(), bytes.size());
        QCOMPARE(out, "prefix:" + expected.toUtf8());
    }

    // A small tree, byte for byte: header, the root's own line, folders before files as added.
    void smallTreeByteForByte() {
        FolderTree tree;
        const auto root = tree.addRoot(QStringLiteral("C:\\data\\photos"));
        const auto y2020 = add(tree, root, "2020");
        add(tree, y2020, "beach.jpg", FolderTree::State::File);
        add(tree, root, "empty");
        add(tree, root, "index.txt", FolderTree::State::File);

        const QByteArray expected = header("C:\\data\\photos", 2, 2) +
                                    "C:\\data\\photos\n"
                                    "C:\\data\\photos\\2020\n"
                                    "C:\\data\\photos\\2020\\beach.jpg\n"
                                    "C:\\data\\photos\\empty\n"
                                    "C:\\data\\photos\\index.txt\n";
        QCOMPARE(ResultsReport::compose(tree, QStringLiteral("C:\\data\\photos"), 2, 2), expected);
    }

    // Below a drive root the tree's joined path holds a doubled backslash; the report shows one.
    void driveRootLines() {
        FolderTree tree;
        const auto root = tree.addRoot(QStringLiteral("C:\\"));
        const auto windows = add(tree, root, "WINDOWS");
        add(tree, windows, "system32");
        add(tree, root, "boot.ini", FolderTree::State::File);
        QCOMPARE(tree.fullPath(windows), QStringLiteral("C:\\\\WINDOWS"));

        const QByteArray expected = header("C:\\", 2, 1) +
                                    "C:\\\n"
                                    "C:\\WINDOWS\n"
                                    "C:\\WINDOWS\\system32\n"
                                    "C:\\boot.ini\n";
        QCOMPARE(ResultsReport::compose(tree, QStringLiteral("C:\\"), 2, 1), expected);
    }

    // Line 4 keeps the scan path as it was passed; node lines go through makev.
    void leadingPairKeptOnlyInHeader() {
        FolderTree tree;
        const auto root = tree.addRoot(QStringLiteral("\\\\server\\share"));
        add(tree, root, "x");
        const QByteArray expected =
            header("\\\\server\\share", 1, 0) + "\\server\\share\n\\server\\share\\x\n";
        QCOMPARE(ResultsReport::compose(tree, QStringLiteral("\\\\server\\share"), 1, 0), expected);
    }

    void emptyFolderGivesOneNodeLine() {
        FolderTree tree;
        tree.addRoot(QStringLiteral("C:\\empty"));
        const QByteArray report = ResultsReport::compose(tree, QStringLiteral("C:\\empty"), 0, 0);
        QCOMPARE(report, header("C:\\empty", 0, 0) + "C:\\empty\n");
        QVERIFY(report.endsWith('\n'));
        QCOMPARE(report.count('\r'), 0);
    }

    // Names that are not valid UTF-8 and names holding a backslash show their stand-ins.
    void hostNamesShownAsDisplayed() {
        FolderTree tree;
        const auto root = tree.addRoot(QStringLiteral("C:\\t"));
        add(tree, root, QByteArray("a\\b"), FolderTree::State::File);
        add(tree, root, QByteArray("\xff.bin"), FolderTree::State::File);
        add(tree, root, QByteArray("caf\xc3\xa9"), FolderTree::State::File);
        const QByteArray report = ResultsReport::compose(tree, QStringLiteral("C:\\t"), 0, 3);
        const QByteArray body = report.mid(header("C:\\t", 0, 3).size());
        QCOMPARE(QString::fromUtf8(body), QStringLiteral("C:\\t\nC:\\t\\a") + QChar(0xF75C) +
                                              QStringLiteral("b\nC:\\t\\") + QChar(0xF7FF) +
                                              QStringLiteral(".bin\nC:\\t\\café\n"));
    }

    // Nodes added out of depth-first order still get their own full paths.
    void nodesNotDepthFirst() {
        FolderTree tree;
        const auto root = tree.addRoot(QStringLiteral("C:\\r"));
        const auto a = add(tree, root, "a");
        const auto b = add(tree, root, "b");
        add(tree, a, "late-in-a", FolderTree::State::File);
        add(tree, b, "in-b", FolderTree::State::File);
        const QByteArray report = ResultsReport::compose(tree, QStringLiteral("C:\\r"), 2, 2);
        QVERIFY(
            report.endsWith("C:\\r\nC:\\r\\a\nC:\\r\\b\nC:\\r\\a\\late-in-a\nC:\\r\\b\\in-b\n"));
    }

    // The old report stopped at 32767 nodes; every node gets its line now.
    void moreThan32767Nodes() {
        FolderTree tree;
        const auto root = tree.addRoot(QStringLiteral("C:\\big"));
        for (int i = 0; i < 40000; ++i) {
            add(tree, root, "f" + QByteArray::number(i), FolderTree::State::File);
        }
        const QByteArray report = ResultsReport::compose(tree, QStringLiteral("C:\\big"), 0, 40000);
        QCOMPARE(report.count('\n'), 9 + 40001);
        QVERIFY(report.endsWith("C:\\big\\f39999\n"));
    }

    // Trees of many pieces, below a folder and below a drive root: the report is every node's
    // full path, its size is told exactly beforehand, and the pieces arrive in order.
    void bigTreesInPieces_data() {
        QTest::addColumn<QString>("root");
        QTest::addColumn<int>("nodes");
        QTest::newRow("one piece") << "C:\\data" << 300;
        QTest::newRow("many pieces") << "C:\\data" << 70000;
        QTest::newRow("drive root") << "D:\\" << 20000;
        QTest::newRow("leading pair") << "\\\\server\\share" << 5000;
    }
    void bigTreesInPieces() {
        QFETCH(QString, root);
        QFETCH(int, nodes);
        FolderTree tree;
        buildRandomTree(tree, root, nodes);
        const QByteArray expected = expectedReport(tree, root.toUtf8(), 7, 8);
        QCOMPARE(ResultsReport::size(tree, root, 7, 8), qint64(expected.size()));

        QByteArray received;
        int pieces = 0;
        ResultsReport::write(tree, root, 7, 8, [&](const char* bytes, qsizetype length) {
            received.append(bytes, length);
            ++pieces;
        });
        QCOMPARE(received, expected);
        QVERIFY(pieces >= 1 + nodes / 4096);
        QCOMPARE(ResultsReport::compose(tree, root, 7, 8), expected);
    }

    // The caption for node i comes before the line of node i reaches the sink.
    void progressComesBeforeTheLine() {
        FolderTree tree;
        buildRandomTree(tree, QStringLiteral("C:\\p"), 30000);
        const QByteArray report = ResultsReport::compose(tree, QStringLiteral("C:\\p"), 0, 0);
        std::vector<qsizetype> lineStarts;  // of node i at [i]
        lineStarts.push_back(0);
        qsizetype at = header("C:\\p", 0, 0).size();
        for (FolderTree::Node node = 1; node <= tree.count(); ++node) {
            lineStarts.push_back(at);
            at = report.indexOf('\n', at) + 1;
        }
        qsizetype received = 0;
        int calls = 0;
        ResultsReport::write(
            tree, QStringLiteral("C:\\p"), 0, 0,
            [&](const char*, qsizetype length) { received += length; },
            [&](std::uint64_t done, std::uint64_t) {
                QVERIFY(received <= lineStarts[done]);
                ++calls;
            });
        QCOMPARE(received, report.size());
        QCOMPARE(calls, 10001);  // 0.00% to 100.00%
    }

    // A sink that fails ends the writing at once: the failure comes out.
    void aFailingSinkEndsTheWriting() {
        FolderTree tree;
        buildRandomTree(tree, QStringLiteral("C:\\f"), 50000);
        int pieces = 0;
        const auto failAtThird = [&pieces](const char*, qsizetype) {
            if (++pieces == 3)
                throw std::runtime_error("disk full");
        };
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            ResultsReport::write(tree, QStringLiteral("C:\\f"), 0, 0, failAtThird));
        QCOMPARE(pieces, 3);
    }

    void progressForFourNodes() {
        FolderTree tree;
        const auto root = tree.addRoot(QStringLiteral("C:\\p"));
        for (const char* name : {"a", "b", "c"})
            add(tree, root, name, FolderTree::State::File);
        QStringList captions;
        QList<quint64> linesBefore;
        (void)ResultsReport::compose(tree, QStringLiteral("C:\\p"), 0, 3,
                                     [&](std::uint64_t done, std::uint64_t count) {
                                         captions << NumberFormat::percent(double(done) / count);
                                         linesBefore << done;
                                     });
        QCOMPARE(captions, (QStringList{"25.00%", "50.00%", "75.00%", "100.00%"}));
        QCOMPARE(linesBefore, (QList<quint64>{1, 2, 3, 4}));
    }

    // On a big tree the progress comes exactly when the caption's text would change, and never
    // once per node.
    void progressOnlyWhenTheTextChanges_data() {
        QTest::addColumn<int>("nodes");
        QTest::newRow("three") << 3;
        QTest::newRow("exact halves (count 32)") << 32;
        QTest::newRow("7919 (prime)") << 7919;
        QTest::newRow("20000 (halves of hundredths)") << 20000;
        QTest::newRow("123457") << 123457;
    }
    void progressOnlyWhenTheTextChanges() {
        QFETCH(int, nodes);
        FolderTree tree;
        const auto root = tree.addRoot(QStringLiteral("C:\\p"));
        for (int i = 1; i < nodes; ++i)
            add(tree, root, "n", FolderTree::State::File);

        QList<std::uint64_t> calls;
        (void)ResultsReport::compose(tree, QStringLiteral("C:\\p"), 0, nodes - 1,
                                     [&](std::uint64_t done, std::uint64_t count) {
                                         QCOMPARE(count, std::uint64_t(nodes));
                                         calls << done;
                                     });
        QVERIFY(calls.size() <= 10001);
        QCOMPARE(NumberFormat::percent(double(calls.last()) / nodes), QStringLiteral("100.00%"));
        // Exactly the nodes at which the formatted text differs from the one before.
        QList<std::uint64_t> expected;
        QString shown;
        for (int i = 1; i <= nodes; ++i) {
            const QString text = NumberFormat::percent(double(i) / double(nodes));
            if (text != shown)
                expected << std::uint64_t(i);
            shown = text;
        }
        QCOMPARE(calls, expected);
    }
};

QTEST_GUILESS_MAIN(ResultsReportTest)
#include "test_results_report.moc"
