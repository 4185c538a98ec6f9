// The mount watch on Linux: poll() reports POLLPRI and POLLERR on /proc/self/mountinfo when a
// file system was mounted or unmounted in the program's mount namespace.
#include "MountWatch.h"

#include "platform/DriveTable.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

struct MountWatch::State {
    // What the watch's thread does now, so that the end knows whether to wait for it.
    enum class Phase {
        Watching,   // asleep in poll(), woken at once by `stop`
        Listing,    // asking the host about its mounts, which may wait on a drive
        Following,  // putting a new table in place and telling the windows
        Ended,
    };

    int mountTable = -1;
    int stop = -1;  // an eventfd; readable once the watch is to end
    std::mutex mutex;
    std::condition_variable phaseChanged;
    Phase phase = Phase::Listing;
    bool stopping = false;

    ~State() {
        if (mountTable >= 0)
            ::close(mountTable);
        if (stop >= 0)
            ::close(stop);
    }

    // Moves to the next phase; false when the watch is to end (the phase is Ended then).
    bool enter(Phase next) {
        const std::lock_guard<std::mutex> lock(mutex);
        phase = stopping ? Phase::Ended : next;
        phaseChanged.notify_all();
        return phase != Phase::Ended;
    }

    // Waits for the next change; false when the watch is to end or cannot go on.
    bool waitForChange() {
        pollfd fds[2] = {{mountTable, POLLPRI, 0}, {stop, POLLIN, 0}};
        for (;;) {
            const int ready = ::poll(fds, 2, -1);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0 || (fds[1].revents & POLLIN) != 0)
                return false;
            if ((fds[0].revents & (POLLPRI | POLLERR)) != 0)
                return true;
            if ((fds[0].revents & POLLNVAL) != 0)
                return false;
        }
    }

    // While Listing the thread touches only what it owns and what is never destroyed (the drive
    // table's holder and type lists, the host's calls); whatever else it touches, it touches
    // only while the end waits for it.
    void run() {
        // A mount made between the first table and the opening of the watch is caught here.
        for (;;) {
            QVector<DriveTable::Mount> mounts = DriveTable::hostMounts();
            if (!enter(Phase::Following))
                return;
            DriveTable::followMounts(std::move(mounts));
            if (!enter(Phase::Watching))
                return;
            const bool changed = waitForChange();
            if (!enter(changed ? Phase::Listing : Phase::Ended))
                return;
        }
    }

    // Tells the thread to end, and waits until it has or until it is inside the host's mount
    // listing, which a drive that does not answer may hold for any time: the thread then ends
    // when the listing returns, touching nothing that the program's end destroys.
    void end() {
        std::unique_lock<std::mutex> lock(mutex);
        stopping = true;
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(stop, &one, sizeof one);
        phaseChanged.wait(lock,
                          [this] { return phase == Phase::Ended || phase == Phase::Listing; });
    }
};

MountWatch::MountWatch() {
    auto state = std::make_shared<State>();
    state->mountTable = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    state->stop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state->mountTable < 0 || state->stop < 0)
        return;
    try {
        // Detached, holding its own share of the state: a thread held by a drive must not hold
        // up the end; the end waits for it only when it is not asking the host (end()).
        std::thread([state] { state->run(); }).detach();
    } catch (const std::system_error&) {
        return;
    }
    m_state = std::move(state);
}

MountWatch::~MountWatch() {
    if (m_state)
        m_state->end();
}
