#pragma once

#include <atomic>

// What a save's thread and its window share: whether the file may still take its place. The
// window may give the save up at any time while it writes; once the file is being put in place,
// it no longer can, and says so.
class SaveTicket {
public:
    // The save's thread, between pieces (placing false) and just before the file takes its name
    // (placing true): whether it may go on. After a true answer with placing, giveUp() fails.
    [[nodiscard]] bool mayGoOn(bool placing) {
        if (!placing)
            return m_state.load() == Writing;
        int expected = Writing;
        return m_state.compare_exchange_strong(expected, Placing);
    }
    // The window: true when the file will not take its place; false when it is being put in
    // place already (the save may yet land).
    [[nodiscard]] bool giveUp() {
        int expected = Writing;
        return m_state.compare_exchange_strong(expected, GivenUp) || expected == GivenUp;
    }

private:
    enum : int { Writing, Placing, GivenUp };
    std::atomic<int> m_state{Writing};
};
