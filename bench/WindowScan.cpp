#include "WindowScan.h"

#include "BenchSupport.h"
#include "app/ScanWindows.h"
#include "app/frmMDI.h"
#include "platform/FileSystemObject.h"
#include "platform/WinPath.h"
#include "scan/ReportFindBar.h"
#include "scan/ReportView.h"
#include "scan/core/FolderTree.h"
#include "scan/core/FolderWalk.h"
#include "scan/core/ResultsReport.h"
#include "scan/core/RtfWriter.h"
#include "scan/core/SafeFileWriter.h"
#include "scan/core/ScanCounters.h"
#include "scan/core/ThreadPolicy.h"
#include "scan/frmMain.h"

#include <sys/stat.h>
#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QUtf8StringView>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

using BenchSupport::tell;

namespace {

// Counts the paints of a widget.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Counts the paints of every widget of the program, by class, while it lives.
class PaintCensus : public QObject {
public:
    PaintCensus() { qApp->installEventFilter(this); }
    ~PaintCensus() override { qApp->removeEventFilter(this); }
    PaintCensus(const PaintCensus&) = delete;
    PaintCensus& operator=(const PaintCensus&) = delete;

    // "class paints, ..." with the most painted first.
    [[nodiscard]] QString summary() const {
        std::vector<std::pair<int, QString>> counts;
        for (auto it = m_paints.cbegin(); it != m_paints.cend(); ++it)
            counts.emplace_back(it.value(), it.key());
        std::sort(counts.rbegin(), counts.rend());
        QStringList parts;
        for (const auto& [count, name] : counts)
            parts << QStringLiteral("%1 %2").arg(name).arg(count);
        return parts.join(QStringLiteral(", "));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++m_paints[QString::fromLatin1(watched->metaObject()->className())];
        return QObject::eventFilter(watched, event);
    }

private:
    QMap<QString, int> m_paints;
};

// Runs the action, then handles events until `finished` holds (at once when there is none) and
// then until the watched widget has painted; the milliseconds from the action's start to the
// paint's end. An action that leaves nothing to paint (a page down at the end, a tree that fits
// the view) ends once its events are handled.
double msUntilPainted(PaintWatch& watch, const std::function<void()>& action,
                      const std::function<bool()>& finished = {}) {
    constexpr int nothingToPaintMs = 200;
    QElapsedTimer clock;
    clock.start();
    action();
    QTimer wake;  // turns the loop while it waits
    wake.start(10);
    while (finished && !finished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const int before = watch.paints;
    QCoreApplication::processEvents();
    const double handledMs = clock.nsecsElapsed() / 1e6;
    QElapsedTimer waiting;
    waiting.start();
    while (watch.paints == before && waiting.elapsed() < nothingToPaintMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (watch.paints == before)
        return handledMs;
    QCoreApplication::processEvents();
    return clock.nsecsElapsed() / 1e6;
}

void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &down);
    QApplication::sendEvent(target, &up);
}

void click(QWidget* target, QPoint at) {
    QMouseEvent down(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QMouseEvent up(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QApplication::sendEvent(target, &up);
}

// Whether the lines the box shows are true report lines: no control bytes, valid UTF-8, and
// every node line the path of something on disk. Returns "ok ..." or what is wrong.
QString checkShownLines(ReportView* box, const QString& scanPath) {
    const ReportDocument& document = box->document();
    const qint64 first = box->verticalScrollBar()->value();
    const qint64 shown = box->viewport()->height() / box->fontMetrics().height();
    const qint64 lines = document.lineCount();
    QString sample;
    qint64 checked = 0;
    for (qint64 line = first; line < std::min(first + shown, lines); ++line) {
        const QByteArray text = document.line(line);
        for (const char c : text) {
            if (static_cast<unsigned char>(c) < 0x20)
                return QStringLiteral("BAD: a control byte in line %1").arg(line);
        }
        if (!QUtf8StringView(text).isValidUtf8())
            return QStringLiteral("BAD: line %1 is not UTF-8").arg(line);
        if (line >= 9 && !text.isEmpty()) {
            const QString path = QString::fromUtf8(text);
            struct stat info;
            if (!path.startsWith(scanPath) ||
                ::lstat(WinPath::resolve(path).hostPath().constData(), &info) != 0) {
                return QStringLiteral("BAD: line %1 names nothing on disk: %2").arg(line).arg(path);
            }
            ++checked;
            if (sample.isEmpty())
                sample = path;
        }
    }
    const qint64 position = document.lineStart(first).byte;
    return QStringLiteral("ok (line %1 at byte %2, %3 paths on disk, e.g. %4)")
        .arg(first)
        .arg(position)
        .arg(checked)
        .arg(sample.right(60));
}

void saveShot(const QString& folder, const QString& name) {
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    frmMDI::instance()->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The folder with the most children within the first levels below `parent`.
QModelIndex biggestFolder(const QAbstractItemModel* model, const QModelIndex& parent, int levels,
                          int& mostRows) {
    QModelIndex best;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex child = model->index(row, 0, parent);
        const int rows = model->rowCount(child);
        if (rows > mostRows) {
            mostRows = rows;
            best = child;
        }
        if (levels > 1 && rows > 0) {
            const QModelIndex deeper = biggestFolder(model, child, levels - 1, mostRows);
            if (deeper.isValid())
                best = deeper;
        }
    }
    return best;
}

// Click, expanding and End in the tree, each until painted: the slowest of each in ms.
void timeTheTree(QTreeView* tree, PaintWatch& treePaints) {
    const QAbstractItemModel* model = tree->model();
    const QModelIndex root = model->index(0, 0);
    double slowestClick = 0;
    for (int row = 0; row < std::min(3, model->rowCount(root)); ++row) {
        // On the item's text near its left end: the column may be wider than the view.
        const QRect rect = tree->visualRect(model->index(row, 0, root));
        const QPoint at(std::min(rect.left() + 40, tree->viewport()->width() - 1),
                        rect.center().y());
        slowestClick = std::max(slowestClick,
                                msUntilPainted(treePaints, [&] { click(tree->viewport(), at); }));
    }
    int mostRows = 0;
    const QModelIndex biggest = biggestFolder(model, root, 4, mostRows);
    std::vector<QModelIndex> chain;
    for (QModelIndex at = biggest; at.isValid() && at != root; at = at.parent())
        chain.insert(chain.begin(), at);
    double slowestExpand = 0;
    for (const QModelIndex& folder : chain) {
        slowestExpand =
            std::max(slowestExpand, msUntilPainted(treePaints, [&] { tree->expand(folder); }));
    }
    tree->setFocus();
    const double end = msUntilPainted(treePaints, [&] { press(tree, Qt::Key_End); });
    tell("tree_click_ms", slowestClick);
    tell("tree_expand_ms", slowestExpand);
    tell("tree_expanded_rows", QString::number(mostRows));
    tell("tree_end_ms", end);

    // Paging down the whole tree, expanded: every page fits the tree's column to the rows then
    // in view.
    const double expandAll = msUntilPainted(treePaints, [&] { tree->expandAll(); });
    constexpr int pages = 200;
    double paging = 0;
    for (int i = 0; i < pages; ++i) {
        paging += msUntilPainted(treePaints, [&] {
            tree->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        });
    }
    tell("tree_expand_all_s", expandAll / 1000);
    tell("tree_page_ms", paging / pages);
    tell("tree_column_px", QString::number(tree->columnWidth(0)));
}

}  // namespace

namespace WindowScan {

int walkAlone(const QString& treePath) {
    const QString scanPath = WinPath::fromHost(QFile::encodeName(treePath));
    FolderTree tree;
    ScanCounters counters;
    const FileSystemObject fileSystem;
    FolderWalk walk(fileSystem, tree, counters);
    walk.setReadAheadThreads(ThreadPolicy::standard().readAheadWorkers());
    QElapsedTimer clock;
    clock.start();
    tree.addRoot(scanPath);
    walk.scanFolder(scanPath);
    tell("walk_s", clock.nsecsElapsed() / 1e9);
    (void)tree.childCount(1);  // the child index, as the view needs it
    const FolderTree::StoreSize store = tree.storeSize();
    tell("nodes", QString::number(tree.count()));
    tell("store_node_bytes", double(store.nodeBytes));
    tell("store_name_bytes", double(store.nameBytes));
    tell("store_allocated_bytes", double(store.allocatedBytes));
    tell("peak_bytes", double(BenchSupport::peakMemoryBytes()));
    tell("report_bytes",
         double(ResultsReport::size(tree, scanPath, counters.folderCount, counters.fileCount)));
    return 0;
}

int inWindow(const QString& treePath, const QString& shotsFolder, bool scanOnly) {
    frmMDI::load()->show();
    frmMain* window = frmMDI::instance()->scanWindows().primaryIfOpen();
    const QString scanPath = WinPath::fromHost(QFile::encodeName(treePath));
    window->Text1->setText(scanPath);
    // The path box is checked on a helper: Enter is pressed once its answer is in, as a person
    // presses it after the box has turned from red.
    QTimer checking;
    checking.start(5);
    do
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    while (window->isCheckingPath());
    checking.stop();
    tell("base_peak_bytes", double(BenchSupport::peakMemoryBytes()));

    // The caption's changes, to find its longest pause.
    QElapsedTimer clock;
    std::vector<std::pair<double, QString>> captions;
    QObject::connect(window, &QWidget::windowTitleChanged, window, [&](const QString& title) {
        captions.emplace_back(clock.nsecsElapsed() / 1e9, title);
    });
    // The event loop's turns, to find the longest time the window could neither repaint nor
    // answer the desktop.
    double lastTurn = 0;
    double longestStall = 0;
    QString lastTurnCaption;
    QString stallAfter;
    QTimer turns;
    turns.setInterval(5);
    QObject::connect(&turns, &QTimer::timeout, window, [&] {
        const double now = clock.nsecsElapsed() / 1e9;
        if (now - lastTurn > longestStall) {
            longestStall = now - lastTurn;
            stallAfter = lastTurnCaption;
        }
        lastTurn = now;
        lastTurnCaption = window->windowTitle();
    });
    ReportView* box = window->RichTextBox1;
    PaintWatch boxPaints(box->viewport());
    PaintWatch treePaints(window->TreeView1->viewport());

    std::optional<PaintCensus> paints(std::in_place);
    clock.start();
    turns.start();
    const double scanMs = msUntilPainted(
        boxPaints, [&] { press(window->Text1, Qt::Key_Return); },
        [&] { return !window->isScanning(); });
    turns.stop();
    tell("paints_during_scan", paints->summary());
    paints.reset();
    tell("scan_s", scanMs / 1000);
    tell("peak_bytes", double(BenchSupport::peakMemoryBytes()));
    tell("report_bytes", double(box->length()));
    tell("line_counter", window->Label1->text());
    double longestPause = 0;
    QString pauseAfter;
    for (std::size_t i = 1; i < captions.size(); ++i) {
        if (captions[i].first - captions[i - 1].first > longestPause) {
            longestPause = captions[i].first - captions[i - 1].first;
            pauseAfter = captions[i - 1].second;
        }
    }
    tell("caption_changes", QString::number(captions.size()));
    tell("caption_longest_pause_s", longestPause);
    tell("caption_longest_pause_after", pauseAfter);
    tell("event_loop_longest_stall_s", longestStall);
    tell("event_loop_longest_stall_after", stallAfter);
    if (scanOnly)
        return 0;

    tell("box_start", checkShownLines(box, scanPath));
    saveShot(shotsFolder, QStringLiteral("start"));
    const qint64 lines = box->document().lineCount();
    msUntilPainted(boxPaints, [&] { box->verticalScrollBar()->setValue(int(lines / 2)); });
    tell("box_middle", checkShownLines(box, scanPath));
    saveShot(shotsFolder, QStringLiteral("middle"));
    box->setFocus();
    const double endMs =
        msUntilPainted(boxPaints, [&] { press(box, Qt::Key_End, Qt::ControlModifier); });
    tell("box_end_ms", endMs);
    tell("box_end", checkShownLines(box, scanPath));
    saveShot(shotsFolder, QStringLiteral("end"));
    // A page up and one down again, and a click on a line in view, at the end of the report.
    msUntilPainted(boxPaints, [&] { press(box, Qt::Key_PageUp, Qt::NoModifier); });
    tell("box_pagedown_ms",
         msUntilPainted(boxPaints, [&] { press(box, Qt::Key_PageDown, Qt::NoModifier); }));
    const QRect lineRect = box->characterRect(box->caret());
    tell("box_click_ms", msUntilPainted(boxPaints, [&] {
             click(box->viewport(),
                   QPoint(lineRect.left() + 20, lineRect.center().y() - lineRect.height()));
         }));
    press(box, Qt::Key_End, Qt::ControlModifier);

    // Typing at the end: each key runs the box's change rule (Save Results, line counter).
    constexpr int keys = 20;
    double typing = 0;
    for (int i = 0; i < keys; ++i) {
        typing += msUntilPainted(
            boxPaints, [&] { press(box, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")); });
    }
    tell("typing_ms", typing / keys);

    // Find, from the start, of the full path of a line near the end, which no line before
    // holds; the window paints meanwhile.
    const QString name = QString::fromUtf8(box->document().line(lines - 20));
    box->setSelection(0, 0);
    box->showFindBar();
    box->findBar()->setText(name);
    bool found = false;
    QElapsedTimer findClock;
    findClock.start();
    QObject::connect(box, &ReportView::findFinished, box, [&](bool wasFound) { found = wasFound; });
    const int paintsBefore = boxPaints.paints;
    box->findNext();
    while (box->isFinding())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    tell("find_s", findClock.nsecsElapsed() / 1e9);
    tell("find", QStringLiteral("%1 at line %2 of %3, %4 paints meanwhile")
                     .arg(found ? QStringLiteral("found") : QStringLiteral("NOT FOUND"))
                     .arg(box->document().atByte(box->caret()).line)
                     .arg(lines)
                     .arg(boxPaints.paints - paintsBefore));
    box->findBar()->hide();

    // Save Results as the window writes it, plain text from the box's snapshot, into the
    // memory file system when there is one.
    const QString saveFolder =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString savePath = saveFolder + QStringLiteral("/window_scan_bench-save.txt");
    const QString saveName = WinPath::fromHost(QFile::encodeName(savePath));
    const SharedTextSnapshot snapshot = box->snapshot();
    QString saved = QStringLiteral("every byte written");
    const auto timeSave = [&](const char* what, const std::function<QString()>& save) {
        QElapsedTimer clock;
        clock.start();
        const QString failure = save();
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (!failure.isEmpty() || QFileInfo(savePath).size() != snapshot->length())
            saved = QStringLiteral("FAILED %1: %2").arg(QLatin1String(what), failure);
        QFile::remove(savePath);
        return seconds;
    };
    const auto fromTheBox = [&] { return SafeFileWriter::write(saveName, snapshot->pieces()); };
    const double peakBeforeSave = BenchSupport::peakMemoryBytes();
    double boxSave = timeSave("from the box", fromTheBox);
    tell("save_peak_growth_bytes", BenchSupport::peakMemoryBytes() - peakBeforeSave);

    timeTheTree(window->TreeView1, treePaints);
    saveShot(shotsFolder, QStringLiteral("tree"));

    // What the save is measured against: the same text held whole and written at once, as a box
    // that holds its text saves it (last, since it takes the report's size in memory). Each is
    // timed twice, turn about, and the faster counts: the first write to a memory file system
    // may wait for the host to free the memory it takes.
    QByteArray whole;
    whole.reserve(snapshot->length());
    const auto pieces = snapshot->pieces();
    for (QByteArray piece = pieces(); !piece.isEmpty(); piece = pieces())
        whole += piece;
    const auto asAWhole = [&] { return SafeFileWriter::write(saveName, whole); };
    double wholeSave = timeSave("as a whole text", asAWhole);
    boxSave = std::min(boxSave, timeSave("from the box", fromTheBox));
    wholeSave = std::min(wholeSave, timeSave("as a whole text", asAWhole));
    tell("save_s", boxSave);
    tell("save_whole_text_s", wholeSave);
    tell("save", saved);
    return 0;
}

}  // namespace WindowScan
