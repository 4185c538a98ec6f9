// The results box: an assigned text or report, its one change notice, and the horizontal scroll
// bar that follows the lines in view.
#include "scan/ReportView.h"
#include "scan/core/FolderTree.h"
#include "scan/core/ReportText.h"
#include "scan/core/ResultsReport.h"
#include "scan/core/ThreadPolicy.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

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
        m_box = new ReportView(m_window.get());
        m_box->setGeometry(10, 10, 265, 313);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    // An assignment, of a text or of a report, is one change and no edit to undo.
    void anAssignmentIsOneChange() {
        m_box->assign(QByteArrayLiteral("before\n"));
        m_box->insert(QStringLiteral("typed"));
        QSignalSpy changed(m_box, &ReportView::changed);
        const QByteArray text = lines(5000, 30) + "caf\xc3\xa9 without a line break";
        m_box->assign(text);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_box->bytes(), text);
        QCOMPARE(m_box->length(), qint64(text.size()));
        QCOMPARE(m_box->lastLineNumber(), qint64(5000));
        QCOMPARE(m_box->document().line(5000), QByteArray("caf\xc3\xa9 without a line break"));
        QVERIFY(!m_box->document().canUndo());
        QCOMPARE(m_box->caret(), 0);

        auto tree = std::make_shared<FolderTree>();
        const FolderTree::Node root = tree->addRoot(QStringLiteral("C:\\r"));
        tree->addChild(root, "a", 1, FolderTree::State::File);
        m_box->assign(std::make_shared<ReportText>(tree, QStringLiteral("C:\\r"), 0, 1,
                                                   ThreadPolicy::standard()));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(m_box->bytes(), ResultsReport::compose(*tree, QStringLiteral("C:\\r"), 0, 1));
        m_box->assign(QByteArray());
        QCOMPARE(changed.count(), 3);
        QVERIFY(m_box->isEmpty());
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
        m_box->verticalScrollBar()->setValue(95);
        QTRY_VERIFY(scrollBar->isVisibleTo(m_box));
        const int wideLine = m_box->characterRect(m_box->document().lineEnd(100)).left();
        QVERIFY(scrollBar->maximum() + m_box->viewport()->width() >= wideLine);
        m_box->verticalScrollBar()->setValue(150);
        QTRY_VERIFY(!scrollBar->isVisibleTo(m_box));
    }

private:
    std::unique_ptr<QWidget> m_window;
    ReportView* m_box = nullptr;
};

QTEST_MAIN(ResultsBoxTest)
#include "test_results_box.moc"
