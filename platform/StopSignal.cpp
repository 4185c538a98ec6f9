#include "StopSignal.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

struct StopSignal::State {
    std::atomic<bool> stopped{false};
    // Held while the wake-ups run, so that one taken back is never running any more.
    std::mutex mutex;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> wakeups;
    std::uint64_t nextId = 1;
};

StopSignal::StopSignal() : m_state(std::make_shared<State>()) {}

void StopSignal::stop() const {
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->stopped.exchange(true))
        return;
    for (const auto& [id, wake] : m_state->wakeups)
        wake();
    m_state->wakeups.clear();
}

bool StopSignal::stopped() const {
    return m_state->stopped.load();
}

void StopSignal::throwIfStopped() const {
    if (stopped())
        throw Stopped();
}

StopSignal::Wakeup StopSignal::onStop(std::function<void()> wake) const {
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        if (!m_state->stopped.load()) {
            const std::uint64_t id = m_state->nextId++;
            m_state->wakeups.emplace_back(id, std::move(wake));
            return Wakeup(m_state, id);
        }
    }
    wake();
    return {};
}

StopSignal::Wakeup::~Wakeup() {
    takeBack();
}

StopSignal::Wakeup::Wakeup(Wakeup&& other) noexcept
    : m_state(std::move(other.m_state)), m_id(std::exchange(other.m_id, 0)) {}

StopSignal::Wakeup& StopSignal::Wakeup::operator=(Wakeup&& other) noexcept {
    if (this != &other) {
        takeBack();
        m_state = std::move(other.m_state);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void StopSignal::Wakeup::takeBack() {
    if (!m_state)
        return;
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        auto& wakeups = m_state->wakeups;
        for (auto it = wakeups.begin(); it != wakeups.end(); ++it) {
            if (it->first == m_id) {
                wakeups.erase(it);
                break;
            }
        }
    }
    m_state.reset();
}
