#pragma once

#include <memory>

// Keeps the drive table in step with the host's mounts while it lives. A thread of its own waits
// for the kernel to say that the mount table changed and rebuilds the drive table there, since
// asking about mount points can wait on a drive and must not hold up a window; DriveChanges then
// tells the windows. Where the mounts cannot be watched (no /proc, no thread to be had), the
// table stays as it was built.
class MountWatch {
public:
    MountWatch();
    // Stops watching: waits for the watch's thread to end, unless it is asking the host about
    // its mounts, which may hang on a drive; that one ends on its own when the host answers,
    // changes nothing more and touches nothing that the program's end destroys. Keep the watch
    // where it goes before the program's statics do (a local of main()).
    ~MountWatch();
    MountWatch(const MountWatch&) = delete;
    MountWatch& operator=(const MountWatch&) = delete;

    [[nodiscard]] bool isWatching() const { return m_state != nullptr; }

    struct State;

private:
    std::shared_ptr<State> m_state;
};
