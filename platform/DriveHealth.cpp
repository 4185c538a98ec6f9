#include "DriveHealth.h"

#include "platform/DriveTable.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               Clock::now().time_since_epoch())
        .count();
}

struct DriveRecord {
    std::atomic<qint64> lastAnswerMs{0};
    std::vector<std::shared_ptr<DriveHealth::Call::State>> pending;
    bool declared = false;  // found not answering, not yet answered since
};

struct QByteArrayHash {
    std::size_t operator()(const QByteArray& bytes) const { return qHash(bytes); }
};

struct Registry {
    std::mutex mutex;
    // Records are never removed: a call keeps a pointer to its drive's (node-based map, so the
    // pointer stays valid as the map grows).
    std::unordered_map<QByteArray, DriveRecord, QByteArrayHash> drives;
};

Registry& registry() {
    // Never destroyed: a call that returns after the program's statics went must find it.
    static auto* instance = new Registry;
    return *instance;
}

// The mount points of the host's mount table as it is now (a drive mounted a moment ago
// included): read afresh each time, which asks no drive and costs a few dozen microseconds.
QList<QByteArray> mountPoints() {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    QList<QByteArray> points;
    if (table.open(QIODevice::ReadOnly)) {
        for (const DriveTable::Mount& mount : DriveTable::parseMountInfo(table.readAll()))
            points << mount.mountPoint;
    }
    return points;
}

bool holds(const QByteArray& mountPoint, const QByteArray& path) {
    if (mountPoint == "/")
        return path.startsWith('/');
    return path.startsWith(mountPoint) &&
           (path.size() == mountPoint.size() || path.at(mountPoint.size()) == '/');
}

thread_local DriveHealth::Call* callOnThisThread = nullptr;

}  // namespace

struct DriveHealth::Call::State {
    QByteArray drive;
    DriveRecord* record = nullptr;
    std::atomic<qint64> sinceMs{0};
    std::atomic<bool> judged{true};
};

DriveHealth* DriveHealth::instance() {
    static auto* health = new DriveHealth;
    return health;
}

QByteArray DriveHealth::driveOf(const QByteArray& hostPath) {
    QByteArray best = "/";
    for (const QByteArray& point : mountPoints()) {
        if (point.size() > best.size() && holds(point, hostPath))
            best = point;
    }
    return best;
}

bool DriveHealth::isAnswering(const QByteArray& drive) {
    Registry& all = registry();
    const std::lock_guard<std::mutex> lock(all.mutex);
    const auto found = all.drives.find(drive);
    if (found == all.drives.end())
        return true;
    DriveRecord& record = found->second;
    const qint64 now = nowMs();
    const qint64 limit = silenceLimit.count();
    if (now - record.lastAnswerMs.load() < limit)
        return true;
    for (const auto& call : record.pending) {
        if (call->judged.load() && now - call->sinceMs.load() >= limit) {
            record.declared = true;
            return false;
        }
    }
    return true;
}

DriveHealth::Call::Call(const QByteArray& drive, bool judged) : m_state(std::make_shared<State>()) {
    Registry& all = registry();
    m_state->drive = drive;
    m_state->sinceMs = nowMs();
    m_state->judged = judged;
    const std::lock_guard<std::mutex> lock(all.mutex);
    DriveRecord& record = all.drives[drive];
    m_state->record = &record;
    record.pending.push_back(m_state);
    m_outer = callOnThisThread;
    callOnThisThread = this;
}

DriveHealth::Call::~Call() {
    if (callOnThisThread == this)
        callOnThisThread = m_outer;
    Registry& all = registry();
    QByteArray answeredAgain;
    {
        const std::lock_guard<std::mutex> lock(all.mutex);
        DriveRecord& record = *m_state->record;
        record.pending.erase(std::find(record.pending.begin(), record.pending.end(), m_state));
        record.lastAnswerMs = nowMs();
        if (record.declared) {
            record.declared = false;
            answeredAgain = m_state->drive;
        }
    }
    if (!answeredAgain.isEmpty())
        emit instance()->answeringAgain(answeredAgain);
}

void DriveHealth::Call::answered() {
    const qint64 now = nowMs();
    m_state->sinceMs.store(now, std::memory_order_relaxed);
    m_state->record->lastAnswerMs.store(now, std::memory_order_relaxed);
}

void DriveHealth::Call::judge() {
    m_state->judged = true;
}

DriveHealth::Call* DriveHealth::Call::onThisThread() {
    return callOnThisThread;
}
