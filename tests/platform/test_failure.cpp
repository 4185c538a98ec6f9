#include "platform/Failure.h"

#include <QtTest>

// The failures the handlers pick their messages from: number, wording and source.
class FailureTest : public QObject {
    Q_OBJECT

private slots:
    void standardDescriptions_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        QTest::newRow("5") << 5 << u"Invalid procedure call or argument"_qs;
        QTest::newRow("6") << 6 << u"Overflow"_qs;
        QTest::newRow("53") << 53 << u"File not found"_qs;
        QTest::newRow("57") << 57 << u"Device I/O error"_qs;
        QTest::newRow("68") << 68 << u"Device unavailable"_qs;
        QTest::newRow("70") << 70 << u"Permission denied"_qs;
        QTest::newRow("71") << 71 << u"Disk not ready"_qs;
        QTest::newRow("75") << 75 << u"Path/File access error"_qs;
        QTest::newRow("76") << 76 << u"Path not found"_qs;
        QTest::newRow("35601") << 35601 << u"Element not found"_qs;
        QTest::newRow("unknown number")
            << 31999 << u"Application-defined or object-defined error"_qs;
    }
    void standardDescriptions() {
        QFETCH(int, number);
        QFETCH(QString, description);
        const Failure failure = Failure::fromNumber(number);
        QCOMPARE(failure.number(), number);
        QCOMPARE(failure.description(), description);
        QCOMPARE(failure.source(), u"Foldertrek"_qs);
        QCOMPARE(Failure::standardDescription(number), description);
    }

    void ownDescriptionAndSourceAreKept() {
        const Failure failure(70, u"Zugriff verweigert: \u00c4rger"_qs, u"Walk"_qs);
        QCOMPARE(failure.number(), 70);
        QCOMPARE(failure.description(), u"Zugriff verweigert: \u00c4rger"_qs);
        QCOMPARE(failure.source(), u"Walk"_qs);
        QCOMPARE(QByteArray(failure.what()),
                 QByteArray("Error 70: Zugriff verweigert: \xc3\x84rger (Walk)"));
    }
};

QTEST_GUILESS_MAIN(FailureTest)
#include "test_failure.moc"
