// Stand-ins (the private-use characters that names show for bytes a Windows name cannot hold)
// are drawn as framed marks of what they stand for: in an item view, in a label and in the
// results box, each one distinct from the others, while the texts keep the stand-ins.
#include "common/widgets/StandInDelegate.h"
#include "common/widgets/StandInLabel.h"
#include "common/widgets/StandInText.h"
#include "scan/ReportView.h"

#include <QStandardItemModel>
#include <QTreeView>
#include <QtTest>

namespace {

QString standIn(unsigned char byte) {
    return QString(QChar(char16_t(0xF700 + byte)));
}

// The picture of a label showing `text`.
QImage drawn(const QString& text) {
    StandInLabel label(text);
    label.resize(120, 30);
    return label.grab().toImage();
}

}  // namespace

class StandInTextTest : public QObject {
    Q_OBJECT

private slots:
    void markOf_data() {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("mark");
        QTest::newRow("line feed") << standIn(0x0A) << "LF";
        QTest::newRow("carriage return") << standIn(0x0D) << "CR";
        QTest::newRow("tab") << standIn(0x09) << "HT";
        QTest::newRow("escape") << standIn(0x1B) << "ESC";
        QTest::newRow("unit separator") << standIn(0x1F) << "US";
        QTest::newRow("backslash") << standIn('\\') << "\\";
        QTest::newRow("colon") << standIn(':') << ":";
        QTest::newRow("a byte that is not text") << standIn(0xFF) << "xFF";
        QTest::newRow("another") << standIn(0x80) << "x80";
        QTest::newRow("a reserved character's byte") << standIn(0xEF) << "xEF";
        QTest::newRow("a plain letter") << "a"
                                        << "";
        QTest::newRow("the base itself") << QString(QChar(char16_t(0xF700))) << "";
        QTest::newRow("past the stand-ins") << QString(QChar(char16_t(0xF800))) << "";
    }
    void markOf() {
        QFETCH(QString, character);
        QFETCH(QString, mark);
        QCOMPARE(StandInText::markOf(character.at(0)), mark);
        QCOMPARE(StandInText::hasStandIns("x" + character + "y"), !mark.isEmpty());
    }

    void aLabelDrawsEachStandInDistinctly() {
        const QString lineFeed = "a" + standIn(0x0A) + "b";
        const QString carriageReturn = "a" + standIn(0x0D) + "b";
        const QString colon = "a" + standIn(':') + "b";
        const QList<QImage> pictures{drawn(lineFeed), drawn(carriageReturn), drawn(colon),
                                     drawn("ab")};
        for (int i = 0; i < pictures.size(); ++i) {
            for (int j = i + 1; j < pictures.size(); ++j)
                QVERIFY2(pictures.at(i) != pictures.at(j),
                         qPrintable(QString("%1 %2").arg(i).arg(j)));
        }
        StandInLabel label(lineFeed);
        QCOMPARE(label.text(), lineFeed);  // the text keeps its stand-in
        // A mark takes room of its own: the name is drawn wider than without it.
        QVERIFY(StandInText::width(label.font(), lineFeed) >
                QFontMetricsF(label.font()).horizontalAdvance("ab") + 4);
    }

    void aTreeDrawsEachStandInDistinctly() {
        QStandardItemModel model;
        const QStringList names{"a" + standIn(0x0A) + "b", "a" + standIn(0x09) + "b",
                                "a" + standIn(0xFF) + "b", "a" + standIn(0xFE) + "b"};
        for (const QString& name : names)
            model.appendRow(new QStandardItem(name));
        QTreeView view;
        view.setHeaderHidden(true);
        view.setModel(&model);
        view.setItemDelegate(new StandInDelegate(&view));
        view.resize(200, 150);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QImage picture = view.viewport()->grab().toImage();
        QList<QImage> rows;
        for (int row = 0; row < names.size(); ++row) {
            QCOMPARE(model.index(row, 0).data().toString(), names.at(row));
            rows << picture.copy(view.visualRect(model.index(row, 0)).translated(0, 0));
        }
        for (int i = 0; i < rows.size(); ++i) {
            for (int j = i + 1; j < rows.size(); ++j)
                QVERIFY2(rows.at(i) != rows.at(j), qPrintable(QString("%1 %2").arg(i).arg(j)));
        }
        // The column is as wide as the marks make the names.
        QVERIFY(view.sizeHintForIndex(model.index(0, 0)).width() >
                view.fontMetrics().horizontalAdvance("ab") + 8);
    }

    // The results box lays its lines out with the marks, each drawn distinct.
    void theResultsBoxShowsTheMarksAndKeepsTheText() {
        ReportView box;
        box.resize(400, 100);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QList<QImage> pictures;
        for (const unsigned char byte : {0x0A, 0x5C, 0xFF}) {
            const QString text = "C:\\a" + standIn(byte) + "b\n";
            box.assign(text);
            QCOMPARE(box.bytes(), text.toUtf8());
            // The letter after the mark stands where the mark's width puts it.
            const qint64 afterMark = QByteArray("C:\\a").size() + standIn(byte).toUtf8().size();
            const int shift = box.characterRect(afterMark).left() - box.characterRect(0).left();
            QCOMPARE(shift, int(StandInText::width(box.font(), "C:\\a" + standIn(byte))));
            QVERIFY(shift > int(StandInText::width(box.font(), "C:\\a")) + 4);
            pictures << box.viewport()->grab().toImage();
        }
        QVERIFY(pictures.at(0) != pictures.at(1));
        QVERIFY(pictures.at(1) != pictures.at(2));
        QVERIFY(pictures.at(0) != pictures.at(2));
    }
};

QTEST_MAIN(StandInTextTest)
#include "test_stand_in_text.moc"
