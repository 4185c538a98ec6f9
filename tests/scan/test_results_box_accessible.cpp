// What a screen reader reads of the results box through its Text interface.
#include "scan/ReportView.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QtTest>

namespace {

struct Read {
    QString text;
    int start = -1;
    int end = -1;
};

using Boundary = QAccessible::TextBoundaryType;

}  // namespace

Q_DECLARE_METATYPE(Boundary)

class ResultsBoxAccessibleTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_box = std::make_unique<ReportView>();
        m_box->setAccessibleName(QStringLiteral("Results"));
        m_box->resize(400, 300);
        m_box->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
    }
    void cleanup() { m_box.reset(); }

    // Offered from the start, whether or not an assistive technology listens yet.
    void offersTheTextInterface() {
        m_box->assign(QStringLiteral("first line\nsecond\n"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(m_box.get());
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Results"));
        QVERIFY(accessible->state().multiLine);
        QVERIFY(accessible->state().editable);
        QVERIFY(accessible->textInterface() != nullptr);
        QCOMPARE(accessible->textInterface()->characterCount(), 18);
        QCOMPARE(accessible->textInterface()->text(0, 10), QStringLiteral("first line"));
    }

    // Offsets count UTF-16 code units, as Qt's do: "é" is one, "😀" two, in two and four bytes.
    void readsByUnits_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<Boundary>("boundary");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("atStart");
        QTest::newRow("first line")
            << 0 << QAccessible::LineBoundary << u"Drive é\n"_qs << QString() << u"x 😀 y\n"_qs << 0;
        QTest::newRow("second line, past the emoji")
            << 13 << QAccessible::LineBoundary << u"x 😀 y\n"_qs << u"Drive é\n"_qs << u"end"_qs
            << 8;
        QTest::newRow("last line without line feed")
            << 16 << QAccessible::LineBoundary << u"end"_qs << u"x 😀 y\n"_qs << QString() << 15;
        QTest::newRow("end of the text")
            << -1 << QAccessible::LineBoundary << u"end"_qs << u"x 😀 y\n"_qs << QString() << 15;
        QTest::newRow("character after é")
            << 6 << QAccessible::CharBoundary << u"é"_qs << u" "_qs << u"\n"_qs << 6;
        QTest::newRow("the emoji, both halves")
            << 10 << QAccessible::CharBoundary << u"😀"_qs << u" "_qs << u" "_qs << 10;
        QTest::newRow("word") << 2 << QAccessible::WordBoundary << u"Drive"_qs << QString()
                              << u" "_qs << 0;
        QTest::newRow("whole text") << 3 << QAccessible::NoBoundary << u"Drive é\nx 😀 y\nend"_qs
                                    << QString() << QString() << 0;
    }
    void readsByUnits() {
        QFETCH(int, offset);
        QFETCH(Boundary, boundary);
        QFETCH(QString, at);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, atStart);
        m_box->assign(u"Drive é\nx 😀 y\nend"_qs);
        QAccessibleTextInterface* text = textOf();
        QCOMPARE(text->characterCount(), int(u"Drive é\nx 😀 y\nend"_qs.size()));
        Read read;
        read.text = text->textAtOffset(offset, boundary, &read.start, &read.end);
        QCOMPARE(read.text, at);
        QCOMPARE(read.start, atStart);
        QCOMPARE(read.end, atStart + int(at.size()));
        QCOMPARE(text->textBeforeOffset(offset, boundary, &read.start, &read.end), before);
        QCOMPARE(text->textAfterOffset(offset, boundary, &read.start, &read.end), after);
    }

    void caretAndSelectionInOffsets() {
        m_box->assign(u"é😀abc\nline"_qs);
        QAccessibleTextInterface* text = textOf();
        text->setCursorPosition(4);  // after "é😀a": 2 + 4 + 1 bytes
        QCOMPARE(m_box->caret(), 7);
        QCOMPARE(text->cursorPosition(), 4);
        QCOMPARE(text->selectionCount(), 0);
        text->setSelection(0, 1, 3);
        QCOMPARE(text->selectionCount(), 1);
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        QCOMPARE(start, 1);
        QCOMPARE(end, 3);
        QCOMPARE(m_box->document().text(m_box->selectionStart(),
                                        m_box->selectionEnd() - m_box->selectionStart()),
                 QByteArray("\xf0\x9f\x98\x80"));
        text->removeSelection(0);
        QCOMPARE(text->selectionCount(), 0);
    }

    // Every call reads a line or two: the last line of a long report reads as the first does,
    // and the counts follow an edit.
    void bigReportReadsAtItsEnd() {
        QByteArray report = "-----------Foldertrek RESULTS-----------\n";
        for (int line = 0; line < 200000; ++line)
            report += "C:\\folder\\file " + QByteArray::number(line) + " é\n";
        report += "last";
        m_box->assign(report);
        QAccessibleTextInterface* text = textOf();
        const int count = text->characterCount();
        QCOMPARE(count, int(QString::fromUtf8(report).size()));
        Read read;
        read.text = text->textAtOffset(0, QAccessible::LineBoundary, &read.start, &read.end);
        QCOMPARE(read.text, u"-----------Foldertrek RESULTS-----------\n"_qs);
        read.text = text->textAtOffset(count, QAccessible::LineBoundary, &read.start, &read.end);
        QCOMPARE(read.text, u"last"_qs);
        QCOMPARE(read.start, count - 4);
        read.text =
            text->textBeforeOffset(count - 4, QAccessible::LineBoundary, &read.start, &read.end);
        QCOMPARE(read.text, u"C:\\folder\\file 199999 é\n"_qs);

        m_box->setSelection(0, 0);
        m_box->insert(u"ü"_qs);
        QCOMPARE(text->characterCount(), count + 1);
        QCOMPARE(text->textAtOffset(count + 1, QAccessible::LineBoundary, &read.start, &read.end),
                 u"last"_qs);
    }

    void pointsAndRectsMeet() {
        m_box->assign(u"abc\ndef"_qs);
        QAccessibleTextInterface* text = textOf();
        const QRect rect = text->characterRect(5);
        QVERIFY(rect.isValid());
        QCOMPARE(text->offsetAtPoint(rect.center()), 5);
    }

private:
    QAccessibleTextInterface* textOf() const {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(m_box.get());
        return accessible != nullptr ? accessible->textInterface() : nullptr;
    }

    std::unique_ptr<ReportView> m_box;
};

QTEST_MAIN(ResultsBoxAccessibleTest)
#include "test_results_box_accessible.moc"
