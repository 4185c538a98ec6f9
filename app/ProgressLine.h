#pragma once

#include <QElapsedTimer>
#include <QString>

// A line on standard error that tells how far a long command-line run got, rewritten in place a
// few times a second, and gone at the end. Only on a terminal: standard error that goes to a
// file or a pipe carries no progress, only messages.
class ProgressLine {
public:
    ProgressLine();
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // True when the line is shown at all (standard error is a terminal).
    [[nodiscard]] bool isShown() const { return m_shown; }
    // True when the line is due to be rewritten (a quarter of a second after the last time), so
    // that its text need not be made more often.
    [[nodiscard]] bool isDue() const;
    // Rewrites the line with the text, cut to the terminal's width.
    void show(const QString& text);
    // Takes the line away, so that a message can stand where it stood.
    void clear();

    // The line's text during a walk, and while the report is written.
    [[nodiscard]] static QString walkText(qint64 folders, qint64 files, const QString& folder);
    [[nodiscard]] static QString reportText(double fraction);
    // The text cut to `columns` characters, its middle left out.
    [[nodiscard]] static QString fitted(const QString& text, int columns);

private:
    static constexpr int intervalMs = 250;

    bool m_shown;
    bool m_written = false;  // something stands on the line
    QElapsedTimer m_since;
};
