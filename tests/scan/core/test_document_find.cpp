/*
 * Checks that DocumentFind finds the right match in a ReportDocument, in both directions, with and
 * without case, and however many parts the search is split into. haystack() builds the text,
 * PartsPolicy forces the number of parts, and the expected offsets are worked out on the same text
 * as one flat byte array. A second test covers the cases that must give no match.
 */
#include "scan/core/DocumentFind.h"
#include "scan/core/ReportDocument.h"
#include "scan/core/ThreadPolicy.h"
#include "support/HelperFaults.h"

#include <QTest>

namespace {

// A search in as many parts as a test says, however short the text.
class PartsPolicy : public ThreadPolicy {
public:
    PartsPolicy(ThreadStarter& starter, int parts) : ThreadPolicy(starter, 8), m_parts(parts) {}
    // Ignores the length it is given, so that even this text of about one million bytes is split.
    [[nodiscard]] int findParts(std::int64_t) const override { return m_parts; }

private:
    int m_parts;
};

// Lines of filler with the needle "Needle" at known places, once in another case.
QByteArray haystack() {
    QByteArray text;
    for (int i = 0; i < 40000; ++i) {
        text += "C:\\some\\folder\\file " + QByteArray::number(i);
        // The needle ends its line, and findsTheNearestMatch() relies on that to compute the
        // expected offset. Moving it or changing these line numbers means changing the rows too.
        if (i == 100 || i == 20000 || i == 39990)
            text += " Needle";
        if (i == 30000)
            text += " nEEDLE";
        text += '\n';
    }
    return text;
}

}  // namespace

class DocumentFindTest : public QObject {
    Q_OBJECT

private slots:
    // From a place on or back, round past the end; the same in one part or in many.
    void findsTheNearestMatch_data() {
        QTest::addColumn<int>("parts");
        QTest::addColumn<QByteArray>("after");  // the search starts after the line of this text
        QTest::addColumn<bool>("backward");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QByteArray>("expected");  // the match is in the line of this text
        for (const int parts : {1, 5}) {
            QTest::addRow("forward, %d parts", parts)
                << parts << QByteArray("file 150\n") << false << false << QByteArray("file 20000 ");
            QTest::addRow("forward, any case, %d parts", parts)
                << parts << QByteArray("file 20001\n") << false << false
                << QByteArray("file 30000 ");
            QTest::addRow("forward, matching case, %d parts", parts)
                << parts << QByteArray("file 20001\n") << false << true
                << QByteArray("file 39990 ");
            QTest::addRow("forward round past the end, %d parts", parts)
                << parts << QByteArray("file 39995\n") << false << true << QByteArray("file 100 ");
            QTest::addRow("backward, %d parts", parts)
                << parts << QByteArray("file 39995\n") << true << true << QByteArray("file 39990 ");
            QTest::addRow("backward round past the start, %d parts", parts)
                << parts << QByteArray("file 50\n") << true << true << QByteArray("file 39990 ");
        }
    }
    void findsTheNearestMatch() {
        QFETCH(int, parts);
        QFETCH(QByteArray, after);
        QFETCH(bool, backward);
        QFETCH(bool, matchCase);
        QFETCH(QByteArray, expected);
        const QByteArray text = haystack();
        ReportDocument document;
        document.assign(text);
        HelperFaults starter;
        const PartsPolicy threads(starter, parts);
        const DocumentFind find(
            document.pieces(), "Needle",
            matchCase ? DocumentFind::Case::Sensitive : DocumentFind::Case::Insensitive, threads);
        const std::atomic<bool> stop{false};
        const qint64 from = text.indexOf(after) + after.size();
        const auto match = find.find(
            from, backward ? DocumentFind::Direction::Backward : DocumentFind::Direction::Forward,
            stop);
        QVERIFY(match.has_value());
        const qint64 line = text.indexOf(expected);
        QCOMPARE(match->start, text.indexOf('\n', line) - 6);
        QCOMPARE(match->end - match->start, 6);
    }

    void nothingWhenAbsentOrStopped() {
        ReportDocument document;
        document.assign(haystack());
        HelperFaults starter;
        const PartsPolicy threads(starter, 4);
        const std::atomic<bool> going{false};
        const std::atomic<bool> stopped{true};
        QVERIFY(!DocumentFind(document.pieces(), "absent", DocumentFind::Case::Insensitive, threads)
                     .find(0, DocumentFind::Direction::Forward, going));
        // The needle is in the text in this very case, so only the raised stop flag can account
        // for an empty result.
        QVERIFY(!DocumentFind(document.pieces(), "Needle", DocumentFind::Case::Sensitive, threads)
                     .find(0, DocumentFind::Direction::Forward, stopped));
        // An empty needle matches nothing, rather than matching at the starting place.
        QVERIFY(!DocumentFind(document.pieces(), "", DocumentFind::Case::Sensitive, threads)
                     .find(0, DocumentFind::Direction::Forward, going));
    }
};

QTEST_GUILESS_MAIN(DocumentFindTest)
#include "test_document_find.moc"
