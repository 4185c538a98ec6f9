/*
 * Drives a ReportView with real key, mouse, drag and accessibility calls and checks its caret,
 * anchor, text and find results. A small report is composed once as plain bytes, the expected
 * text, and once as a ReportText assigned to the view. Tests find places by searching the expected
 * bytes, so positions are UTF-8 byte offsets, and they hold for the view as long as nothing ahead
 * of them has been edited. A fresh window is built before each test and each data row, so edits
 * and undo steps don't carry over.
 */
#include "scan/ReportFindBar.h"
#include "scan/ReportView.h"
#include "scan/core/FolderTree.h"
#include "scan/core/ReportText.h"
#include "scan/core/ResultsReport.h"
#include "scan/core/ThreadPolicy.h"
#include "support/MessageBoxRecorder.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A report of names of every kind: plain, multi-byte, beyond U+FFFF, with stand-ins for a byte
// that is not UTF-8, a line feed, a backslash, a colon and a tab, and one long line.
std::shared_ptr<ReportText> smallReport(QByteArray* composed) {
    // The same tree feeds both the composed bytes and the returned report, so a difference between
    // the two in a test comes from the view or the report, not from the names.
    auto tree = std::make_shared<FolderTree>();
    const FolderTree::Node root = tree->addRoot(QStringLiteral("C:\\r"));
    // The order matters to the tests: they expect the line of "caf" right after that of "plain",
    // and places ahead of the numbered files that edits there don't move.
    const QByteArray names[] = {"plain words here",
                                "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac",
                                "smile \xf0\x9f\x98\x80 end",
                                "odd\xff",
                                "l\nf",
                                "a\\b",
                                "x:y",
                                "t\tb"};
    // Names go in as bytes with an explicit size, because "odd\xff" is not valid UTF-8 and would
    // not survive a trip through QString.
    for (const QByteArray& name : names)
        tree->addChild(root, name.constData(), std::size_t(name.size()), FolderTree::State::File);
    // Sixty lines are more than the window shows, so paging and scrolling have somewhere to go.
    // The numbers give near matches too: "file1" is also the start of file10 to file19, which is
    // why many searches end in a line feed.
    for (int i = 0; i < 60; ++i) {
        const QByteArray name = "file" + QByteArray::number(i);
        tree->addChild(root, name.constData(), std::size_t(name.size()), FolderTree::State::File);
    }
    // 600 letters are wider than the 500 pixel window, and the line comes last, out of view while
    // the top is shown.
    const QByteArray wide(600, 'L');
    tree->addChild(root, wide.constData(), std::size_t(wide.size()), FolderTree::State::File);
    *composed = ResultsReport::compose(*tree, QStringLiteral("C:\\r"), 0, 69);
    // The 69 here and in compose is the number of files added: 8 special names, 60 numbered ones
    // and the wide one. Change it in both calls when a name is added. The report shares ownership
    // of the tree, which would otherwise end with this function.
    return std::make_shared<ReportText>(tree, QStringLiteral("C:\\r"), 0, 69,
                                        ThreadPolicy::standard());
}

}  // namespace

// QtTest runs the private slots as tests, with init and cleanup around them and the _data slots
// filling their tables. Helpers such as at and pointOf must therefore stay out of the slots
// section.
class ReportViewTest : public QObject {
    Q_OBJECT

    QByteArray m_text;  // the report as composed
    // Owns the view and both line edits as their parent; the raw pointers below dangle from
    // cleanup until the next init.
    std::unique_ptr<QWidget> m_window;
    ReportView* m_view = nullptr;
    // These two stand before and after the view in the tab order, so a test can see which way the
    // focus left.
    QLineEdit* m_before = nullptr;
    QLineEdit* m_after = nullptr;

    // The place of the first `needle` in the report, plus `offset`.
    qint64 at(const QByteArray& needle, qint64 offset = 0) const {
        // Searches the text as composed, not as edited since. A missing needle gives -1 without
        // the offset, so that it can't pass for a real place: at("plain", 5) is 5 past the find,
        // or -1.
        const qint64 found = m_text.indexOf(needle);
        return found < 0 ? -1 : found + offset;
    }
    QPoint pointOf(qint64 position) const {
        // One pixel inside the left edge, so that a click lands on the near side of the character
        // and puts the caret before it, not after. The point is in viewport coordinates and
        // changes with scrolling, so bring the place into view first and don't keep the point.
        const QRect rect = m_view->characterRect(position);
        return QPoint(rect.left() + 1, rect.center().y());
    }

private slots:
    void init() {
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        // Qt's default tab order is the order of creation, so the three widgets must be created in
        // this sequence for tabLeaves to hold.
        m_before = new QLineEdit(m_window.get());
        m_view = new ReportView(m_window.get());
        m_after = new QLineEdit(m_window.get());
        layout->addWidget(m_before);
        layout->addWidget(m_view);
        layout->addWidget(m_after);
        m_window->resize(500, 400);
        // Fills m_text in the same step; at() finds nothing useful before this.
        m_view->assign(smallReport(&m_text));
        m_window->show();
        // Character rectangles and page sizes depend on the final layout, so wait until the window
        // is really up. If this fails, QtTest skips the test itself.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_view->setFocus();
    }
    void cleanup() { m_window.reset(); }

    void showsTheReport() {
        QCOMPARE(m_view->document().text(0, m_view->length()), m_text);
        // Line numbers count from 0, so the last one equals the number of line feeds.
        QCOMPARE(m_view->lastLineNumber(), qint64(m_text.count('\n')));
    }

    // Each key from a place: where the caret and the anchor end up.
    void keys_data() {
        // Places are given by the text that begins there, the first match counting. A needle that
        // is not unique, or comes earlier in the report than meant, silently moves the row to
        // another place.
        QTest::addColumn<QByteArray>("from");  // the caret goes to the start of this text
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QByteArray>("to");  // and ends at the start of this one (before `off`)
        QTest::addColumn<int>("off");
        QTest::addColumn<bool>("extends");
        const int none = Qt::NoModifier;
        // The letter takes two bytes and the caret is a byte offset, so one key press moves it by
        // 2.
        QTest::newRow("right over a two-byte letter")
            << QByteArray("\xc3\xa9 ") << int(Qt::Key_Right) << none << QByteArray("\xc3\xa9 ") << 2
            << false;
        QTest::newRow("right over a pair of halves")
            << QByteArray("\xf0\x9f\x98\x80") << int(Qt::Key_Right) << none << QByteArray(" end")
            << 0 << false;
        QTest::newRow("left back over a pair") << QByteArray(" end") << int(Qt::Key_Left) << none
                                               << QByteArray("\xf0\x9f\x98\x80") << 0 << false;
        QTest::newRow("right over a stand-in") << QByteArray(
                                                      "\xef\x9c\x8a"
                                                      "f")
                                               << int(Qt::Key_Right) << none
                                               << QByteArray(
                                                      "\xef\x9c\x8a"
                                                      "f")
                                               << 3 << false;
        // A line feed is a stop of its own: from just before it, one step right reaches the first
        // character of the next line, and the row below goes the same way back.
        QTest::newRow("right at a line end goes to the next")
            << QByteArray("\nC:\\r\\smile") << int(Qt::Key_Right) << none
            << QByteArray("C:\\r\\smile") << 0 << false;
        QTest::newRow("left at a line start") << QByteArray("C:\\r\\smile") << int(Qt::Key_Left)
                                              << none << QByteArray("\nC:\\r\\smile") << 0 << false;
        QTest::newRow("home") << QByteArray("words here") << int(Qt::Key_Home) << none
                              << QByteArray("C:\\r\\plain") << 0 << false;
        QTest::newRow("end") << QByteArray("words here") << int(Qt::Key_End) << none
                             << QByteArray("\nC:\\r\\caf") << 0 << false;
        QTest::newRow("shift+end selects")
            << QByteArray("words here") << int(Qt::Key_End) << int(Qt::ShiftModifier)
            << QByteArray("\nC:\\r\\caf") << 0 << true;
        QTest::newRow("shift+right selects")
            << QByteArray("words") << int(Qt::Key_Right) << int(Qt::ShiftModifier)
            << QByteArray("ords") << 0 << true;
        QTest::newRow("ctrl+right next word")
            << QByteArray("plain words") << int(Qt::Key_Right) << int(Qt::ControlModifier)
            << QByteArray("words here") << 0 << false;
        QTest::newRow("ctrl+left word start")
            << QByteArray("ords here") << int(Qt::Key_Left) << int(Qt::ControlModifier)
            << QByteArray("words here") << 0 << false;
        QTest::newRow("down keeps the column")
            << QByteArray("C:\\r\\file1\n") << int(Qt::Key_Down) << none
            << QByteArray("C:\\r\\file2\n") << 0 << false;
        // Starts behind the five characters of "C:\r\", so it checks a column other than 0, which
        // the row for the down key does not.
        QTest::newRow("up keeps the column") << QByteArray("file2\n") << int(Qt::Key_Up) << none
                                             << QByteArray("file1\n") << 0 << false;
        QTest::newRow("shift+down selects a line")
            << QByteArray("C:\\r\\file1\n") << int(Qt::Key_Down) << int(Qt::ShiftModifier)
            << QByteArray("C:\\r\\file2\n") << 0 << true;
        // The report opens with a row of dashes, so the first "-----" is at offset 0.
        QTest::newRow("ctrl+home") << QByteArray("file7") << int(Qt::Key_Home)
                                   << int(Qt::ControlModifier) << QByteArray("-----") << 0 << false;
        QTest::newRow("ctrl+shift+home")
            << QByteArray("file7") << int(Qt::Key_Home)
            << int(Qt::ControlModifier | Qt::ShiftModifier) << QByteArray("-----") << 0 << true;
    }
    void keys() {
        QFETCH(QByteArray, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QByteArray, to);
        QFETCH(int, off);
        QFETCH(bool, extends);
        const qint64 start = at(from);
        QVERIFY(start >= 0);
        // An empty selection puts caret and anchor together, so a later gap between them comes
        // from the key alone.
        m_view->setSelection(start, start);
        QTest::keyClick(m_view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(m_view->caret(), at(to, off));
        // With Shift the anchor stays where the caret began; without it the anchor follows the
        // caret and nothing is selected.
        QCOMPARE(m_view->anchor(), extends ? start : at(to, off));
    }

    void endsAndPages() {
        QTest::keyClick(m_view, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(m_view->caret(), m_view->length());
        QTest::keyClick(m_view, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(m_view, Qt::Key_PageDown);
        qint64 line = m_view->document().atByte(m_view->caret()).line;
        QVERIFY2(line >= 10, qPrintable(QString::number(line)));  // a page of lines on
        // The caret must be scrolled into view as well as moved.
        QVERIFY(m_view->characterRect(m_view->caret()).bottom() <= m_view->viewport()->height());
        QTest::keyClick(m_view, Qt::Key_PageUp);
        QCOMPARE(m_view->document().atByte(m_view->caret()).line, 0);
    }

    // Typing, deleting and the edits of the keyboard, with undo and redo.
    void edits() {
        QSignalSpy changed(m_view, &ReportView::changed);
        const qint64 start = at("file3\n");
        // Later checks rely on start staying valid: all typing and deleting happens at or behind
        // it.
        m_view->setSelection(start, start);
        QTest::keyClicks(m_view, "new");
        QCOMPARE(m_view->document().line(m_view->document().atByte(start).line),
                 QByteArray("C:\\r\\newfile3"));
        // One notice for each letter typed, although the three make a single undo step.
        QCOMPARE(changed.count(), 3);
        QTest::keyClick(m_view, Qt::Key_Return);
        // Takes back the line feed from Return, leaving "newfile3"; Delete then removes the "f",
        // which gives "newile3".
        QTest::keyClick(m_view, Qt::Key_Backspace);
        QTest::keyClick(m_view, Qt::Key_Delete);
        QCOMPARE(m_view->document().text(start, 6), QByteArray("newile"));
        QTest::keyClick(m_view, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(m_view, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(m_view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_view->document().text(0, m_view->length()), m_text);  // typing was one step
        QTest::keyClick(m_view, Qt::Key_Y, Qt::ControlModifier);
        // One redo restores the three letters and the line feed together, so Return belongs to the
        // same step as the typing before it.
        QCOMPARE(m_view->document().text(start, 4), QByteArray("new\n"));
        // Backspace takes a whole character, a pair of halves too.
        const qint64 end = at(" end");
        m_view->setSelection(end, end);
        QTest::keyClick(m_view, Qt::Key_Backspace);
        // The character before " end" takes four bytes in UTF-8, and one Backspace removes them
        // all.
        QCOMPARE(m_view->caret(), end - 4);
        QTest::keyClick(m_view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_view, Qt::Key_Delete);
        QVERIFY(m_view->isEmpty());
    }

    // Tab and Shift+Tab leave the box; nothing is typed.
    void tabLeaves() {
        const qint64 length = m_view->length();
        QTest::keyClick(m_view, Qt::Key_Tab);
        QVERIFY(m_after->hasFocus());
        m_view->setFocus();
        // Qt reports Shift+Tab as Key_Backtab, so sending Key_Tab with Shift would not imitate a
        // keyboard.
        QTest::keyClick(m_view, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(m_before->hasFocus());
        QCOMPARE(m_view->length(), length);
    }

    void mouse() {
        m_view->ensureVisible(at("plain"));
        const qint64 word = at("words here");
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, pointOf(word));
        QCOMPARE(m_view->caret(), word);
        const qint64 here = at("here\n");
        // Shift+click moves the caret and leaves the anchor where the plain click put it.
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::ShiftModifier, pointOf(here));
        QCOMPARE(m_view->anchor(), word);
        QCOMPARE(m_view->caret(), here);
        // Two characters into "words", to show that the selection grows to both sides: it runs
        // from word to word + 5.
        QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, pointOf(word + 2));
        QCOMPARE(m_view->selectionStart(), word);
        QCOMPARE(m_view->selectionEnd(), word + 5);
        // Press, move and release: a selection across lines.
        const qint64 caf = at("caf");
        QTest::mousePress(m_view->viewport(), Qt::LeftButton, {}, pointOf(here));
        QTest::mouseMove(m_view->viewport(), pointOf(caf));
        QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, {}, pointOf(caf));
        QCOMPARE(m_view->anchor(), here);
        QCOMPARE(m_view->caret(), caf);
    }

    // The context menu's items are enabled as they apply.
    void contextMenu_data() {
        QTest::addColumn<bool>("select");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QStringList>("enabled");
        // Redo is in none of the rows, as nothing has been undone.
        QTest::newRow("fresh report") << false << false << QStringList{"Paste", "Select All"};
        QTest::newRow("a selection")
            << true << false << QStringList{"Cut", "Copy", "Paste", "Delete", "Select All"};
        QTest::newRow("after an edit")
            << false << true << QStringList{"Undo", "Paste", "Select All"};
    }
    void contextMenu() {
        QFETCH(bool, select);
        QFETCH(bool, edited);
        QFETCH(QStringList, enabled);
        // Paste is expected in each row, so the clipboard needs known text, not whatever the
        // desktop had on it.
        QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
        // No row sets both flags. The insert shifts the text behind it, and at() would then give
        // places that are off by a byte.
        if (edited)
            m_view->insert(QStringLiteral("x"));
        if (select)
            m_view->setSelection(at("plain"), at("plain", 5));
        // The caller owns the menu that makeContextMenu returns.
        std::unique_ptr<QMenu> menu(m_view->makeContextMenu());
        QStringList on;
        for (QAction* action : menu->actions()) {
            // The mnemonic marks are stripped so that the rows can use plain names.
            if (!action->isSeparator() && action->isEnabled())
                on << action->text().remove(u'&');
        }
        QCOMPARE(on, enabled);
    }

    // A copy is composed when it is asked for, from the text as it was when copied.
    void copyAndPaste() {
        m_view->setSelection(at("smile"), at(" end", 4));
        QTest::keyClick(m_view, Qt::Key_C, Qt::ControlModifier);
        // Changes the text between the copy and the first look at the clipboard; a copy composed
        // from the current text would fail the next check.
        m_view->insert(QStringLiteral("gone"));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QString::fromUtf8("smile \xf0\x9f\x98\x80 end"));
        const qint64 start = at("file9\n");
        // The insert has moved file9, so this need not be its line any more. That does no harm:
        // the paste and the check use the same offset. The 14 is 6 bytes for "smile ", 4 for the
        // emoji and 4 for " end".
        m_view->setSelection(start, start);
        QTest::keyClick(m_view, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(m_view->document().text(start, 14), QByteArray("smile \xf0\x9f\x98\x80 end"));
        QCOMPARE(m_view->caret(), start + 14);
    }

    void dropFromOutside() {
        QMimeData data;
        data.setText(QStringLiteral("dropped"));
        const qint64 target = at("file5\n");
        m_view->ensureVisible(target);
        // Sent to the viewport, where a scroll area gets its drag events, and in the order of a
        // real drag: enter, move, drop. Data must outlive all three, since the events just point
        // to it.
        QDragEnterEvent enter(pointOf(target), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_view->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(pointOf(target), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_view->viewport(), &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(QPointF(pointOf(target)), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_view->viewport(), &drop);
        QVERIFY(drop.isAccepted());
        // 7 bytes of "dropped" and the 5 of "file5" behind them: the text goes in at the pointer
        // and replaces nothing.
        QCOMPARE(m_view->document().text(target, 12), QByteArray("droppedfile5"));
    }

    // Ctrl+F, F3 and Shift+F3: from the caret on, round past the end.
    void find() {
        QSignalSpy finished(m_view, &ReportView::findFinished);
        QTest::keyClick(m_view, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(m_view->findBar()->isVisible());
        // The find bar has taken the focus by now. Capitals are typed on purpose: the match with
        // "file1" shows that case is ignored.
        QTest::keyClicks(QApplication::focusWidget(), "FILE1");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(m_view->selectionStart(), at("file1"));
        QTest::keyClick(m_view, Qt::Key_F3);
        QCOMPARE(m_view->selectionStart(), at("file10"));
        QTest::keyClick(m_view, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(m_view->selectionStart(), at("file1"));
        QTest::keyClick(m_view, Qt::Key_F3, Qt::ShiftModifier);  // round past the start
        // Nothing matches ahead of file1, so the search goes on from the end and meets file19, the
        // last name that starts with "file1".
        QCOMPARE(m_view->selectionStart(), at("file19"));
        QCOMPARE(m_view->findBar()->outcome(), QStringLiteral("Went round past the end"));
        m_view->findBar()->setText(QStringLiteral("missing"));
        m_view->findNext();
        QCOMPARE(m_view->findBar()->outcome(), QStringLiteral("Not found"));
        // Return, three presses of F3 and the failed search: a search without a match finishes
        // with a signal too. No waiting is needed for a text this small.
        QCOMPARE(finished.count(), 5);
    }

    // A big text is searched on a helper, the window going on meanwhile; a search can be
    // stopped.
    void findOnAHelper() {
        // 300000 lines of 22 bytes, about 6.6 million, with the one match in the last line, so the
        // search has to cross the whole text.
        QByteArray big = QByteArray("C:\\some\\path\\name.txt\n").repeated(300000);
        big += "C:\\the\\one\\wanted\n";
        m_view->assign(big);
        QSignalSpy finished(m_view, &ReportView::findFinished);
        m_view->showFindBar();
        m_view->findBar()->setText(QStringLiteral("wanted"));
        m_view->findNext();
        // Checked before the event loop runs again: findNext has returned while the search is
        // still open.
        QVERIFY(m_view->isFinding());
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        // m_text still holds the small report, so at() can't be used here.
        QCOMPARE(m_view->selectionStart(), big.indexOf("wanted"));
        m_view->findBar()->setText(QStringLiteral("absent"));
        m_view->findNext();
        m_view->stopFind();
        QVERIFY(!m_view->isFinding());
        QCOMPARE(m_view->findBar()->outcome(), QStringLiteral("Stopped"));
        // Lets pending events through, so that a late result of the stopped search would show up;
        // the count stays at 1 because a stopped search sends no findFinished.
        QTest::qWait(0);
        QCOMPARE(finished.count(), 1);
    }

    // A screen reader reads the report through the text interface, from the document.
    void accessibleText() {
        // Qt's accessibility cache owns this interface, so it is not deleted here.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(m_view);
        QVERIFY(face != nullptr);
        QAccessibleTextInterface* text = face->textInterface();
        QVERIFY(text != nullptr);
        QCOMPARE(text->characterCount(), QString::fromUtf8(m_text).size());
        int start = 0;
        int end = 0;
        QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("-----------Foldertrek RESULTS-----------\n"));
        // The text interface counts UTF-16 units, the view bytes. The name on the line before
        // alone takes 5 more bytes than units, so the offset is found by decoding all that comes
        // ahead.
        const int smile = int(QString::fromUtf8(m_text.left(at("smile"))).size());
        QCOMPARE(text->textAtOffset(smile + 1, QAccessible::WordBoundary, &start, &end),
                 QStringLiteral("smile"));
        text->setCursorPosition(smile);
        QCOMPARE(m_view->caret(), at("smile"));
        QCOMPARE(text->cursorPosition(), smile);
        // 8 units are 6 for "smile " and 2 for the surrogate pair. In the view the same selection
        // is 10 bytes long and ends at " end".
        text->setSelection(0, smile, smile + 8);
        QCOMPARE(text->text(smile, smile + 8), QString::fromUtf8("smile \xf0\x9f\x98\x80"));
        QCOMPARE(m_view->selectionEnd(), at(" end"));
    }

    // Lines wider than the box give a horizontal scroll bar while they are in view.
    void horizontalBarFollowsTheLinesInView() {
        m_view->ensureVisible(0);
        // Retried, because the bar's range may be updated after the scrolling call has returned.
        QTRY_COMPARE(m_view->horizontalScrollBar()->maximum(), 0);
        m_view->ensureVisible(at("LLLL"));
        QTRY_VERIFY(m_view->horizontalScrollBar()->maximum() > 0);
    }
};

// Supplies a main with a QApplication, which widgets and the clipboard need. The .moc include has
// to follow, as the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ReportViewTest)
#include "test_report_view.moc"
