#include "ProgressLine.h"

#include "common/NumberFormat.h"
#include "platform/Terminal.h"

#include <QCoreApplication>
#include <cstdio>

namespace {
// Back to the line's start, and the rest of the line cleared.
constexpr char lineStart[] = "\r";
constexpr char clearToEnd[] = "\x1b[K";
}  // namespace

ProgressLine::ProgressLine() : m_shown(Terminal::standardErrorIsTerminal()) {}

ProgressLine::~ProgressLine() {
    clear();
}

bool ProgressLine::isDue() const {
    return m_shown && (!m_since.isValid() || m_since.elapsed() >= intervalMs);
}

void ProgressLine::show(const QString& text) {
    if (!m_shown)
        return;
    // The last column stays free: a terminal that wraps there would start a line of its own.
    const QString line = fitted(text, Terminal::standardErrorColumns() - 1);
    std::fputs(lineStart, stderr);
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fputs(clearToEnd, stderr);
    std::fflush(stderr);
    m_written = true;
    m_since.start();
}

void ProgressLine::clear() {
    if (!m_written)
        return;
    std::fputs(lineStart, stderr);
    std::fputs(clearToEnd, stderr);
    std::fflush(stderr);
    m_written = false;
}

QString ProgressLine::walkText(qint64 folders, qint64 files, const QString& folder) {
    // The counts stay below 2^31: the scan fails with an overflow past that.
    QString text = QCoreApplication::translate("ProgressLine", "%Ln folder(s)", nullptr,
                                               int(folders)) +
                   QCoreApplication::translate("ProgressLine", ", %Ln file(s) found", nullptr,
                                               int(files));
    if (!folder.isEmpty())
        text += QCoreApplication::translate("ProgressLine", ", reading %1").arg(folder);
    return text;
}

QString ProgressLine::reportText(double fraction) {
    return QCoreApplication::translate("ProgressLine", "Writing the report: %1")
        .arg(NumberFormat::percent(fraction));
}

QString ProgressLine::fitted(const QString& text, int columns) {
    if (columns < 4 || text.size() <= columns)
        return columns < 4 ? text.left(qMax(columns, 0)) : text;
    // The start says what is counted, the end names the folder: the middle goes.
    const QString gap = QStringLiteral("...");
    const qsizetype kept = columns - gap.size();
    const qsizetype head = kept / 2;
    return text.left(head) + gap + text.right(kept - head);
}
