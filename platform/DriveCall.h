#pragma once

#include "platform/StopSignal.h"
#include "platform/ThreadStarter.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

// Work that may wait on a drive, run on a thread of its own while its caller goes on turning its
// event loop. A drive may take any time to answer (a network share whose server is gone, a
// medium that spins up), and a thread waiting in such a call cannot be ended, not even with the
// process: so the caller can give up (abandon()) and the thread is left to return whenever the
// drive answers, touching nothing but what its work owns. Whatever it hands back after it was
// abandoned is thrown away.
//
// The calls of this layer that may wait on a drive say so in their headers ("May wait on a
// drive"): listing and opening folders, an item's status, free space, opening and writing files.
// Windows run them through a DriveCall, never on their own thread.
//
// A DriveCall lives on its caller's thread, which must run an event loop for finished() and for
// what the work posts to arrive.
class DriveCall : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DriveCall)

    struct Shared;

public:
    // The work's way back to its caller, usable from the work's thread.
    class Link {
    public:
        // Runs `onCaller` on the caller's thread, in the order posted, unless the call was
        // abandoned before it arrives.
        void post(std::function<void()> onCaller) const;
        // True once the caller gave up: the work may stop early (what it does then is unseen).
        [[nodiscard]] bool abandoned() const;
        // The same as a signal the work hands on to its helpers, so that those asleep on
        // something of their own wake up when the caller gives up, and end then: only a thread
        // inside a drive call has to stay until its drive answers.
        [[nodiscard]] StopSignal stopSignal() const;

    private:
        friend class DriveCall;
        void deliver(std::function<void(DriveCall&)> onCaller) const;
        explicit Link(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
        std::shared_ptr<Shared> m_shared;
    };

    using Work = std::function<void(const Link& link)>;

    enum class State { Running, Finished, Abandoned };

    // Starts `work` on a thread of its own, which `starter` starts under `name`. The work must
    // own (or share) everything it touches. Throws std::system_error when the host gives no
    // thread.
    explicit DriveCall(Work work, QObject* parent = nullptr,
                       ThreadStarter& starter = ThreadStarter::host(),
                       const char* name = "drive-call");
    // Destroying a running call abandons it.
    ~DriveCall() override;

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] bool isRunning() const { return m_state == State::Running; }
    // Gives up waiting: stops the work's stop signal (its wake-ups run here), then emits
    // abandoned(); nothing the work posts arrives from here on, and finished() never comes.
    // Does nothing once the call has finished.
    void abandon();

    // Threads of calls that have not returned yet, abandoned ones among them: while any is left,
    // the process cannot end before its drive answers.
    [[nodiscard]] static int threadsLeft();

signals:
    // The work has returned, after everything it posted.
    void finished();
    void abandoned();

private:
    std::shared_ptr<Shared> m_shared;
    State m_state = State::Running;
};
