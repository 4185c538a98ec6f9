#pragma once

#include <QtGlobal>
#include <deque>

// When a program in a real session last did work, as a person would count it. Its process's user
// and system time (/proc/PID/stat) moves in clock ticks of 10 ms, and the path box's blinking
// caret costs the window's thread under a millisecond twice a second: now and then a blink tips
// the count over a tick and would pass for work. So only what is more than a blink counts: the
// window's thread running for 2 ms within any 10 ms (the scheduler's own count, in nanoseconds,
// from /proc/PID/task/PID/schedstat), or the whole process for 3 ticks within any 20 ms (its
// helper threads, while the window's thread waits).
class ProgramActivity {
public:
    explicit ProgramActivity(qint64 pid);

    // Takes a sample at `elapsedNs` on the caller's clock; false when the process is gone.
    bool sample(qint64 elapsedNs);
    // The time of the last sample that saw work (0 before any).
    [[nodiscard]] qint64 lastWorkNs() const { return m_lastWorkNs; }
    // The process's user and system time in clock ticks at the last sample.
    [[nodiscard]] qint64 ticks() const { return m_ticks; }

private:
    struct Sample {
        qint64 elapsedNs;
        qint64 windowThreadNs;
        qint64 ticks;
    };

    qint64 m_pid;
    std::deque<Sample> m_recent;  // the last 20 ms
    qint64 m_ticks = 0;
    qint64 m_lastWorkNs = 0;
};
