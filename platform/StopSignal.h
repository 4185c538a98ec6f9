#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// Tells work running on other threads that its caller gave up, at once: the work may look
// (stopped()), and a thread of it that sleeps on something of its own (a condition variable, a
// listing another thread reads) has itself woken (onStop()), so that it can end instead of
// sleeping on until a drive answers. Copies share one signal; a default one is never stopped
// unless someone holding a copy stops it. Safe to use from any thread.
class StopSignal {
    struct State;

public:
    // Thrown by work that ends early because its signal was stopped.
    struct Stopped {};

    // Takes its wake-up back when it goes: from then on the wake-up neither runs nor is running.
    class Wakeup {
    public:
        Wakeup() = default;
        ~Wakeup();
        Wakeup(Wakeup&& other) noexcept;
        Wakeup& operator=(Wakeup&& other) noexcept;
        Wakeup(const Wakeup&) = delete;
        Wakeup& operator=(const Wakeup&) = delete;

    private:
        friend class StopSignal;
        Wakeup(std::shared_ptr<State> state, std::uint64_t id)
            : m_state(std::move(state)), m_id(id) {}
        void takeBack();
        std::shared_ptr<State> m_state;
        std::uint64_t m_id = 0;
    };

    StopSignal();

    // Stops the signal and runs each wake-up once, on this thread, before it returns. Does
    // nothing the second time.
    void stop() const;
    [[nodiscard]] bool stopped() const;
    // Throws Stopped once the signal is stopped.
    void throwIfStopped() const;

    // Runs `wake` once when the signal is stopped, on the thread that stops it; at once, here,
    // when it is stopped already. A wake-up only wakes (it takes a lock, notifies, returns): it
    // must not take a wake-up back nor add one.
    [[nodiscard]] Wakeup onStop(std::function<void()> wake) const;

private:
    std::shared_ptr<State> m_state;
};
