// The results box: a text assigned in pieces, its one change notice, a failed assignment, and the
// horizontal scroll bar that follows the lines in view.
#include "scan/ResultsBox.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <stdexcept>

namespace {

// Lines as wide as `characters` letters each, numbered.
QByteArray lines(int count, int characters) {
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += QByteArray::number(i).rightJustified(characters, 'x') + '\n';
    return text;
}

}  // namespace

class ResultsBoxTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, 400);
        // The size of the box in the folder-scan window.
        m_box = new ResultsBox(m_window.get());
        m_box->setGeometry(10, 10, 265, 313);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    // The line feeds said beforehand are a hint: many of them make the box give its new
    // document room for lines first, whatever the text then holds.
    void lineFeedHints_data() {
        QTest::addColumn<qint64>("lineFeeds");
        QTest::newRow("none said") << qint64(0);
        QTest::newRow("as many as there are") << qint64(5000);
        QTest::newRow("enough to make room first") << (qint64(1) << 20);
        QTest::newRow("far more than there are") << (qint64(3) << 20);
    }

    // Pieces make one text and one change; the box before is gone (its memory too).
    void assignedInPieces_data() { lineFeedHints_data(); }
    void assignedInPieces() {
        QFETCH(qint64, lineFeeds);
        m_box->assign(QByteArrayLiteral("before\n"));
        QSignalSpy changed(m_box, &ResultsBox::changed);
        QSignalSpy working(m_box, &ResultsBox::working);
        const QByteArray text = lines(5000, 30) + "caf\xc3\xa9 without a line break";
        m_box->assign(text.size(), lineFeeds, [&](const TextSink& sink) {
            for (qsizetype at = 0; at < text.size(); at += 777)
                sink(text.constData() + at, std::min<qsizetype>(777, text.size() - at));
        });
        QCOMPARE(changed.count(), 1);
        // Making room for the lines first takes a while, and the box says so as it goes.
        QCOMPARE(working.count() > 1, lineFeeds >= (qint64(1) << 20));
        QCOMPARE(m_box->bytes(), text);
        QCOMPARE(m_box->length(), qint64(text.size()));
        QCOMPARE(m_box->lastLineNumber(), qint64(5000));
        QCOMPARE(m_box->text(5000), QStringLiteral("café without a line break"));
        // Not undoable: the assignment is no edit of the user's.
        QVERIFY(!m_box->isUndoAvailable());
        QVERIFY(!m_box->isModified());
    }

    // A writer that fails, or a length that cannot be told, leaves the text the box had, and
    // the box tells of no change.
    void aFailedAssignmentKeepsTheText_data() {
        QTest::addColumn<qint64>("lineFeeds");
        QTest::addColumn<bool>("lengthFails");
        for (const bool lengthFails : {false, true}) {
            const char* what = lengthFails ? "length fails" : "writer fails";
            QTest::addRow("%s, no line feeds said", what) << qint64(0) << lengthFails;
            QTest::addRow("%s, room made first", what) << (qint64(1) << 20) << lengthFails;
        }
    }
    void aFailedAssignmentKeepsTheText() {
        QFETCH(qint64, lineFeeds);
        QFETCH(bool, lengthFails);
        m_box->assign(QByteArrayLiteral("kept\n"));
        QSignalSpy changed(m_box, &ResultsBox::changed);
        bool written = false;
        const TextLength length = [lengthFails]() -> qint64 {
            if (lengthFails)
                throw std::bad_alloc();
            return 1000;
        };
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc,
                                 m_box->assign(length, lineFeeds, [&](const TextSink& sink) {
                                     written = true;
                                     sink("partial\n", 8);
                                     throw std::bad_alloc();
                                 }));
        QCOMPARE(written, !lengthFails);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(m_box->bytes(), QByteArrayLiteral("kept\n"));
        QVERIFY(m_box->updatesEnabled());
        m_box->assign(QByteArrayLiteral("and usable\n"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_box->bytes(), QByteArrayLiteral("and usable\n"));
    }

    // The bar shows exactly while a line in view is wider than the box.
    void horizontalScrollBarFollowsTheLinesInView_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("bar");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("short lines") << lines(100, 20) << false;
        QTest::newRow("one wide line at the top") << lines(1, 200) + lines(100, 20) << true;
        QTest::newRow("a line a little wider than the box")
            << lines(1, 50) + lines(100, 20) << true;
        QTest::newRow("a wide line cut at the bottom")
            << lines(21, 20) + lines(1, 200) + lines(100, 20) << true;
        QTest::newRow("a wide line far below") << lines(100, 20) + lines(1, 200) << false;
    }
    void horizontalScrollBarFollowsTheLinesInView() {
        QFETCH(QByteArray, text);
        QFETCH(bool, bar);
        const QScrollBar* scrollBar = m_box->horizontalScrollBar();
        // From boxes that show the bar, from an empty one, and from one that scrolls down but
        // not across.
        const std::pair<QByteArray, bool> befores[] = {{lines(5, 300), true},
                                                       {lines(100, 300), true},
                                                       {QByteArray(), false},
                                                       {lines(100, 20), false}};
        for (const auto& [before, barBefore] : befores) {
            m_box->assign(before);
            QTRY_COMPARE(scrollBar->isVisibleTo(m_box), barBefore);
            m_box->assign(text);
            QTRY_COMPARE(scrollBar->isVisibleTo(m_box), bar);
            // It stays so: no coming and going.
            QTest::qWait(100);
            QCOMPARE(scrollBar->isVisibleTo(m_box), bar);
        }
    }

    // Scrolling a wide line into view brings the bar, scrolling it out takes it away; its range
    // reaches the end of the wide line.
    void scrollingBringsAndTakesTheBar() {
        const QScrollBar* scrollBar = m_box->horizontalScrollBar();
        m_box->assign(lines(100, 20) + lines(1, 200) + lines(100, 20));
        QTRY_VERIFY(!scrollBar->isVisibleTo(m_box));
        m_box->setFirstVisibleLine(95);
        QTRY_VERIFY(scrollBar->isVisibleTo(m_box));
        const int wideLine = int(m_box->SendScintilla(
            QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL,
            m_box->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, 100UL)));
        QVERIFY(scrollBar->maximum() + m_box->viewport()->width() >= wideLine);
        m_box->setFirstVisibleLine(150);
        QTRY_VERIFY(!scrollBar->isVisibleTo(m_box));
    }

private:
    std::unique_ptr<QWidget> m_window;
    ResultsBox* m_box = nullptr;
};

QTEST_MAIN(ResultsBoxTest)
#include "test_results_box.moc"
