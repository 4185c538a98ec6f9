#include "ProgramActivity.h"

#include "BenchSupport.h"

#include <QFile>

namespace {

constexpr qint64 busyWindowNs = 10'000'000;
constexpr qint64 busyWindowThreadNs = 2'000'000;
constexpr qint64 busyTicksWindowNs = 20'000'000;
constexpr qint64 busyTicks = 3;

// The time the thread has run so far, in nanoseconds; -1 when it is gone.
qint64 threadRunNs(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const qint64 ns = stat.readAll().split(' ').value(0).toLongLong(&ok);
    return ok ? ns : -1;
}

}  // namespace

ProgramActivity::ProgramActivity(qint64 pid) : m_pid(pid) {
    m_ticks = BenchSupport::cpuTicks(pid);
}

bool ProgramActivity::sample(qint64 elapsedNs) {
    const qint64 ticks = BenchSupport::cpuTicks(m_pid);
    const qint64 windowThreadNs = threadRunNs(m_pid);
    if (ticks < 0 || windowThreadNs < 0)
        return false;
    m_ticks = ticks;
    m_recent.push_back(Sample{elapsedNs, windowThreadNs, ticks});
    while (m_recent.size() > 1 && m_recent.front().elapsedNs < elapsedNs - busyTicksWindowNs)
        m_recent.pop_front();

    const Sample& newest = m_recent.back();
    bool working = newest.ticks - m_recent.front().ticks >= busyTicks;
    for (auto it = m_recent.rbegin(); !working && it != m_recent.rend(); ++it) {
        if (it->elapsedNs < elapsedNs - busyWindowNs)
            break;
        working = newest.windowThreadNs - it->windowThreadNs >= busyWindowThreadNs;
    }
    if (working)
        m_lastWorkNs = elapsedNs;
    return true;
}
