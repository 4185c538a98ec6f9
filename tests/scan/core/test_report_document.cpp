#include "scan/core/FolderTree.h"
#include "scan/core/ReportDocument.h"
#include "scan/core/ReportText.h"
#include "scan/core/ResultsReport.h"
#include "scan/core/RtfWriter.h"
#include "scan/core/ThreadPolicy.h"
#include "support/DocumentOracle.h"
#include "support/HelperFaults.h"

#include <QRandomGenerator>
#include <QTest>
#include <memory>
#include <new>

namespace {

// A tree as a walk builds it, with names of every kind: multi-byte, beyond U+FFFF, stand-ins
// for bytes that are not UTF-8 and for a line feed, a backslash, and now and then a long one.
std::shared_ptr<FolderTree> randomTree(int nodes, quint32 seed, std::size_t deepest = 1000) {
    auto tree = std::make_shared<FolderTree>();
    QRandomGenerator random(seed);
    const QByteArray odd[] = {"caf\xc3\xa9",      "a\\b", "\xff", "x y", "\xe6\x97\xa5",
                              "\xf0\x9f\x98\x80", "l\nf", "t\tab"};
    std::vector<FolderTree::Node> folders{tree->addRoot(QStringLiteral("C:\\"))};
    for (int i = 0; i < nodes; ++i) {
        const bool folder = random.bounded(5) == 0;
        if (folders.size() > 1 && (random.bounded(6) == 0 || folders.size() > deepest))
            folders.pop_back();
        QByteArray name = odd[random.bounded(8)] + QByteArray::number(i);
        if (random.bounded(100) == 0)
            name += QByteArray(300, 'L');
        const FolderTree::Node node =
            tree->addChild(folders.back(), name.constData(), std::size_t(name.size()),
                           folder ? FolderTree::State::Read : FolderTree::State::File);
        if (folder)
            folders.push_back(node);
    }
    return tree;
}

std::uint32_t drawFrom(void* source) {
    return static_cast<QRandomGenerator*>(source)->generate();
}

class FourHelpers : public ThreadPolicy {
public:
    explicit FourHelpers(ThreadStarter& starter) : ThreadPolicy(starter, 5) {}
    [[nodiscard]] int sizingParts(std::uint64_t) const override { return 5; }
};

}  // namespace

class ReportDocumentTest : public QObject {
    Q_OBJECT

private slots:
    // The text read from the tree is the composed report, byte for byte, and every place in it
    // is where the composed report has it.
    void reportIsTheComposedReport_data() {
        QTest::addColumn<int>("nodes");
        QTest::newRow("root alone") << 0;
        QTest::newRow("less than a mark") << 40;
        QTest::newRow("marks and a rest") << 1000;
    }
    void reportIsTheComposedReport() {
        QFETCH(int, nodes);
        const auto tree = randomTree(nodes, 7);
        HelperFaults starter;
        const FourHelpers threads(starter);
        const QByteArray expected = ResultsReport::compose(*tree, QStringLiteral("C:\\"), 3, 4);
        const auto report =
            std::make_shared<ReportText>(tree, QStringLiteral("C:\\"), 3, 4, threads);
        ReportDocument document;
        document.assign(report);
        QCOMPARE(document.text(0, document.length()), expected);
        const SharedTextSnapshot snapshot = document.snapshot();
        QByteArray saved;
        const auto pieces = snapshot->pieces();
        for (QByteArray piece = pieces(); !piece.isEmpty(); piece = pieces())
            saved += piece;
        QCOMPARE(saved, expected);
        qint64 start = 0;
        for (qint64 line = 0; line <= expected.count('\n'); ++line) {
            const ReportText::Position at = report->lineStart(line);
            QCOMPARE(at.byte, start);
            QCOMPARE(at.utf16, QString::fromUtf8(expected.left(start)).size());
            QCOMPARE(report->atByte(start).line, line);
            QCOMPARE(report->atUtf16(at.utf16).byte, start);
            if (line < expected.count('\n')) {
                const qint64 end = expected.indexOf('\n', start) + 1;
                QCOMPARE(report->line(line), expected.mid(start, end - start));
                // The middle of a line and its line feed belong to it.
                QCOMPARE(report->atByte(end - 1).line, line);
                start = end;
            }
        }
    }

    // Without helpers the index is made on the caller's thread alike; a helper out of memory
    // fails the whole report.
    void helpersRefusedOrStarved() {
        const auto tree = randomTree(3000, 11);
        const QByteArray expected = ResultsReport::compose(*tree, QStringLiteral("C:\\"), 1, 2);
        HelperFaults starter;
        const FourHelpers threads(starter);
        starter.set(QStringLiteral("report-index"), HelperFaults::Fault::Start);
        const ReportText refused(tree, QStringLiteral("C:\\"), 1, 2, threads);
        QVERIFY(starter.refused() > 0);
        QByteArray read;
        refused.read(0, refused.end().byte, read);
        QCOMPARE(read, expected);
        starter.set(QStringLiteral("report-index"), HelperFaults::Fault::Allocation);
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc,
                                 ReportText(tree, QStringLiteral("C:\\"), 1, 2, threads));
    }

    // Long random runs of edits, undos and redos over a report and over an assigned text, each
    // answer compared with a plain string's.
    void editsMatchAPlainString_data() {
        QTest::addColumn<bool>("overReport");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("over a report") << true << 1u;
        QTest::newRow("over a report, another run") << true << 2u;
        QTest::newRow("over an assigned text") << false << 3u;
        QTest::newRow("from an empty box") << false << 4u;
    }
    void editsMatchAPlainString() {
        QFETCH(bool, overReport);
        QFETCH(quint32, seed);
        ReportDocument document;
        QByteArray start;
        if (overReport) {
            const auto tree = randomTree(600, seed);
            start = ResultsReport::compose(*tree, QStringLiteral("C:\\"), 5, 6);
            document.assign(std::make_shared<ReportText>(tree, QStringLiteral("C:\\"), 5, 6,
                                                         ThreadPolicy::standard()));
        } else if (seed == 3) {
            start = "first\nsecond \xf0\x9f\x98\x80\n\nthird";
            document.assign(start);
        }
        QRandomGenerator random(seed);
        DocumentOracle oracle(document, start, drawFrom, &random);
        for (int i = 0; i < 4000; ++i) {
            const std::string difference = oracle.step();
            if (!difference.empty())
                QFAIL(qPrintable(
                    QStringLiteral("step %1: %2").arg(i).arg(QString::fromStdString(difference))));
        }
        // Each step's tree shares all but a few nodes; the pieces stay about one per edit.
        QVERIFY(document.pieces().pieceCount() < 9000);
    }

    // A save reads the snapshot a piece at a time: at a million nodes it is the composed report
    // byte for byte, as plain text and as rich text made from the pieces, whatever the box
    // does after the snapshot was taken.
    void aSnapshotIsTheComposedReportAtAMillionNodes() {
        const auto tree = randomTree(1000000, 5, 12);
        const QString path = QStringLiteral("C:\\");
        const QByteArray expected = ResultsReport::compose(*tree, path, 200000, 800000);
        ReportDocument document;
        document.assign(
            std::make_shared<ReportText>(tree, path, 200000, 800000, ThreadPolicy::standard()));
        const SharedTextSnapshot snapshot = document.snapshot();
        document.insert(document.length() / 2, "typed after the snapshot");
        document.remove(10, 1000);
        QCOMPARE(snapshot->length(), qint64(expected.size()));
        QByteArray saved;
        const auto pieces = snapshot->pieces();
        for (QByteArray piece = pieces(); !piece.isEmpty(); piece = pieces())
            saved += piece;
        QVERIFY(saved == expected);
        RtfWriter rich(snapshot->pieces(), RtfWriter::Font());
        QByteArray richText;
        for (QByteArray piece = rich.next(); !piece.isEmpty(); piece = rich.next())
            richText += piece;
        QVERIFY(richText == RtfWriter::fromUtf8(expected));
    }

    // Typing joins into one undo step; moving the caret, an undo or any other edit ends it.
    void typingUndoSteps() {
        ReportDocument document;
        document.assign(QByteArrayView("ab"));
        document.insert(1, "x", ReportDocument::Typing::Yes);
        document.insert(2, "y", ReportDocument::Typing::Yes);
        document.insert(3, "\n", ReportDocument::Typing::Yes);
        QCOMPARE(document.text(0, 10), QByteArray("axy\nb"));
        document.breakTyping();
        document.insert(4, "z", ReportDocument::Typing::Yes);
        const auto undone = document.undo();
        QVERIFY(undone.has_value());
        QCOMPARE(undone->position, 4);
        QCOMPARE(undone->removed, 1);
        QCOMPARE(document.text(0, 10), QByteArray("axy\nb"));
        const auto typing = document.undo();
        QCOMPARE(typing->position, 1);
        QCOMPARE(typing->removed, 3);
        QCOMPARE(document.text(0, 10), QByteArray("ab"));
        QVERIFY(!document.undo().has_value());
        QVERIFY(document.canRedo());
        document.assign(QByteArrayView("new"));
        QVERIFY(!document.canRedo());
        QVERIFY(!document.canUndo());
    }
};

QTEST_GUILESS_MAIN(ReportDocumentTest)
#include "test_report_document.moc"
