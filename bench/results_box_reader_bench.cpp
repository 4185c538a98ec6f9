// What a screen reader costs the results box on a big report: a report of LINES lines (default
// 1,000,000, about 64 MB) is assigned, then, with accessibility switched on as an assistive
// technology would, the Text interface is asked for the first line, for the last line and for the
// line before it, and keys are typed at the end of the report. Each figure is printed in seconds.
// Usage: results_box_reader_bench [LINES]
#include "scan/ReportView.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <cstdio>

namespace {

double secondsOf(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const long lines = argc > 1 ? std::atol(argv[1]) : 1000000;
    QByteArray report = "-----------Foldertrek RESULTS-----------\n";
    report.reserve(lines * 64);
    for (long line = 0; line < lines; ++line)
        report += "C:\\Corpus\\folder " + QByteArray::number(qlonglong(line % 977)) +
                  "\\a file named with some length " + QByteArray::number(qlonglong(line)) +
                  ".txt\n";
    ReportView box;
    box.resize(800, 600);
    box.show();
    QElapsedTimer timer;
    timer.start();
    box.assign(report);
    std::printf("report: %ld lines, %.1f MB\nassign: %.3f s\n", lines, report.size() / 1e6,
                secondsOf(timer));

    QAccessible::setActive(true);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&box)->textInterface();
    int start = 0;
    int end = 0;
    timer.start();
    const QString first = text->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
    std::printf("first line, index made:  %.3f s  (%s)\n", secondsOf(timer),
                qPrintable(first.trimmed()));
    timer.start();
    const int count = text->characterCount();
    const QString last = text->textAtOffset(count - 1, QAccessible::LineBoundary, &start, &end);
    const QString before = text->textBeforeOffset(start, QAccessible::LineBoundary, &start, &end);
    std::printf("last line and the one before: %.6f s  (%s)\n", secondsOf(timer),
                qPrintable(last.trimmed()));
    Q_UNUSED(before)

    box.setSelection(box.length(), box.length());
    box.setFocus();
    constexpr int keys = 20;
    timer.start();
    for (int key = 0; key < keys; ++key) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&box, &press);
        QApplication::processEvents();
    }
    std::printf("a key typed at the end, told to the reader: %.6f s each\n",
                secondsOf(timer) / keys);
    timer.start();
    const int after = text->characterCount();
    text->textAtOffset(after - 1, QAccessible::LineBoundary, &start, &end);
    std::printf("last line after typing: %.6f s  (%d characters)\n", secondsOf(timer), after);
    return 0;
}
