#include "DriveCall.h"

#include <QMetaObject>
#include <mutex>
#include <thread>

namespace {
std::atomic<int> threadsRunning{0};
}  // namespace

// What the caller and the work's thread share. The caller's object may be gone by the time the
// work returns: the work reaches it only through `receiver`, under the lock, and the caller
// clears it when it gives up or goes.
struct DriveCall::Shared {
    std::mutex mutex;
    DriveCall* receiver = nullptr;
    std::atomic<bool> abandoned{false};
    // Stopped after `abandoned` is set, outside the lock: its wake-ups take the work's own locks,
    // which the work may hold while it posts.
    StopSignal stop;
};

void DriveCall::Link::post(std::function<void()> onCaller) const {
    deliver([onCaller = std::move(onCaller)](DriveCall&) { onCaller(); });
}

void DriveCall::Link::deliver(std::function<void(DriveCall&)> onCaller) const {
    const std::lock_guard<std::mutex> lock(m_shared->mutex);
    DriveCall* receiver = m_shared->receiver;
    if (receiver == nullptr)
        return;
    // Queued to the caller's thread, where it checks again, since the caller may give up between
    // this post and its arrival. Qt drops the event if the receiver is deleted meanwhile.
    QMetaObject::invokeMethod(
        receiver,
        [shared = m_shared, receiver, onCaller = std::move(onCaller)] {
            if (!shared->abandoned.load())
                onCaller(*receiver);
        },
        Qt::QueuedConnection);
}

bool DriveCall::Link::abandoned() const {
    return m_shared->abandoned.load();
}

StopSignal DriveCall::Link::stopSignal() const {
    return m_shared->stop;
}

DriveCall::DriveCall(Work work, QObject* parent, ThreadStarter& starter, const char* name)
    : QObject(parent), m_shared(std::make_shared<Shared>()) {
    m_shared->receiver = this;
    ++threadsRunning;
    std::thread thread;
    try {
        thread = starter.start(name, [shared = m_shared, work = std::move(work)] {
            const Link link(shared);
            try {
                work(link);
            } catch (...) {
                // The work reports its own failures through what it owns; nothing may escape a
                // thread nobody joins.
            }
            link.deliver([](DriveCall& call) {
                call.m_state = State::Finished;
                emit call.finished();
            });
            --threadsRunning;
        });
    } catch (...) {
        --threadsRunning;
        throw;
    }
    // Nobody waits for it: a thread stuck in a drive must not hold up the caller, nor the end
    // of the program.
    thread.detach();
}

DriveCall::~DriveCall() {
    {
        const std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->abandoned = true;
        m_shared->receiver = nullptr;
    }
    m_shared->stop.stop();
}

void DriveCall::abandon() {
    if (m_state != State::Running)
        return;
    {
        const std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->abandoned = true;
        m_shared->receiver = nullptr;
    }
    m_shared->stop.stop();
    m_state = State::Abandoned;
    emit abandoned();
}

int DriveCall::threadsLeft() {
    return threadsRunning.load();
}
