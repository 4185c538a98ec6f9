// A row of controls fitted to their texts: each grows to what its text needs, the ones after it
// move along, and the row's end is kept by taking room from controls that have it to spare.
#include "common/widgets/TextFit.h"

#include <QtTest>

class TextFitTest : public QObject {
    Q_OBJECT

private slots:
    void fitRow_data() {
        QTest::addColumn<QList<QRect>>("places");
        QTest::addColumn<QList<int>>("needs");
        QTest::addColumn<int>("rightEnd");
        QTest::addColumn<QList<QRect>>("fitted");
        const QRect path(8, 16, 369, 25);
        const QRect browse(384, 16, 57, 25);
        QTest::newRow("every text fits")
            << QList<QRect>{path, browse} << QList<int>{40, 50} << 441 << QList<QRect>{path, browse};
        // The path row: the button grows to the left, into the path box; the gap stays.
        QTest::newRow("the last grows into the first")
            << QList<QRect>{path, browse} << QList<int>{40, 99} << 441
            << QList<QRect>{QRect(8, 16, 327, 25), QRect(342, 16, 99, 25)};
        // The help window's row: the second button grows, the ones after it move, and the last
        // one, with room to spare, gives it back.
        QTest::newRow("a middle one grows, the last gives")
            << QList<QRect>{QRect(0, 0, 81, 33), QRect(88, 0, 81, 33), QRect(184, 0, 129, 33),
                            QRect(320, 0, 129, 33)}
            << QList<int>{70, 112, 30, 30} << 449
            << QList<QRect>{QRect(0, 0, 81, 33), QRect(88, 0, 112, 33), QRect(215, 0, 129, 33),
                            QRect(351, 0, 98, 33)};
        QTest::newRow("spare room taken from several, last first")
            << QList<QRect>{QRect(0, 0, 50, 20), QRect(60, 0, 50, 20), QRect(120, 0, 50, 20)}
            << QList<int>{90, 20, 20} << 170
            << QList<QRect>{QRect(0, 0, 90, 20), QRect(100, 0, 40, 20), QRect(150, 0, 20, 20)};
        // Nothing to spare: each control keeps what it needs, and the row runs long.
        QTest::newRow("no room to spare")
            << QList<QRect>{QRect(0, 0, 50, 20), QRect(60, 0, 50, 20)} << QList<int>{60, 50}
            << 110 << QList<QRect>{QRect(0, 0, 60, 20), QRect(70, 0, 50, 20)};
    }
    void fitRow() {
        QFETCH(QList<QRect>, places);
        QFETCH(QList<int>, needs);
        QFETCH(int, rightEnd);
        QFETCH(QList<QRect>, fitted);
        QCOMPARE(TextFit::fitRow(places, needs, rightEnd), fitted);
    }
};

QTEST_MAIN(TextFitTest)
#include "test_text_fit.moc"
