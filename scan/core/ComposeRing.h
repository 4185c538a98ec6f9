#pragma once

#include "scan/core/ThreadPolicy.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Pieces 0 .. count-1 of some content composed on worker threads a few pieces ahead of the one
// reader, and handed to it in order. The pieces are composed into a fixed ring of slots that keep
// their memory from piece to piece, so the memory taken stays small and steady whatever the size
// of the content, and the reader's use of a piece (writing it, say) overlaps the composing of the
// next ones. Each worker makes its own composer (ComposerOf), which may keep state of its own.
// When the host gives no worker thread at all, the reader composes each piece itself as it asks.
template <typename Piece>
class ComposeRing {
public:
    // Fills `piece` (as the last piece composed in that slot left it) with piece `number`.
    using Composer = std::function<void(std::size_t number, Piece& piece)>;
    using ComposerOf = std::function<Composer()>;

    // workers: how many helpers to start at most (none: the reader composes every piece).
    // readerHolds: how many of the pieces last handed out the reader may still use while it asks
    // for the next (0: a piece is done with once the next is asked for). A failure to make a
    // composer or to compose (out of memory) is thrown to the reader at its next piece.
    ComposeRing(std::size_t count, const char* name, int workers, const ThreadPolicy& threads,
                ComposerOf composerOf, std::size_t readerHolds = 0)
        : m_count(count), m_readerHolds(readerHolds), m_composerOf(std::move(composerOf)) {
        const auto started = std::min(std::size_t(std::max(workers, 0)), count);
        m_slots.resize(2 * std::max<std::size_t>(started, 1) + readerHolds);
        if (started > 0)
            m_workers = threads.startHelpers(name, int(started), [this](int) { work(); });
    }
    // Stops the workers and waits for them.
    ~ComposeRing() {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_stopping = true;
        }
        m_slotFreed.notify_all();
        for (std::thread& worker : m_workers)
            worker.join();
    }
    ComposeRing(const ComposeRing&) = delete;
    ComposeRing& operator=(const ComposeRing&) = delete;

    // Waits for the next piece; nullptr once every piece was read. The piece stays valid until
    // readerHolds + 1 more calls.
    [[nodiscard]] const Piece* next() {
        std::unique_lock<std::mutex> lock(m_lock);
        // The pieces the reader is done with give their slots to others.
        while (m_freed + m_readerHolds < m_read) {
            m_slots[m_freed % m_slots.size()].ready = false;
            ++m_freed;
        }
        if (m_read == m_count)
            return nullptr;
        if (m_workers.empty()) {
            lock.unlock();
            if (!m_readerComposer)
                m_readerComposer = m_composerOf();
            Piece& piece = m_slots[m_read % m_slots.size()].piece;
            m_readerComposer(m_read++, piece);
            return &piece;
        }
        // A worker composes a piece in a fraction of the time the reader takes to use one, and a
        // wake-up costs the reader tens of microseconds on a virtual machine: so one worker is
        // woken once half the ring is free and fills it again in one go, or when the reader
        // would wait.
        const std::size_t freeSlots = m_freed + m_slots.size() - m_claimed;
        const bool readerWouldWait = m_claimed <= m_read;
        if (m_idleWorkers > 0 && m_claimed < m_count &&
            (2 * freeSlots >= m_slots.size() || readerWouldWait))
            m_slotFreed.notify_one();
        Slot& slot = m_slots[m_read % m_slots.size()];
        m_readerWaiting = true;
        m_pieceReady.wait(lock, [&] { return slot.ready || m_failure; });
        m_readerWaiting = false;
        if (m_failure)
            std::rethrow_exception(m_failure);
        ++m_read;
        return &slot.piece;
    }

private:
    struct Slot {
        Piece piece;
        bool ready = false;
    };

    void work() {
        try {
            const Composer compose = m_composerOf();
            composePieces(compose);
        } catch (...) {
            std::lock_guard<std::mutex> lock(m_lock);
            if (!m_failure)
                m_failure = std::current_exception();
            m_pieceReady.notify_all();
            m_slotFreed.notify_all();
        }
    }

    void composePieces(const Composer& compose) {
        for (;;) {
            std::size_t number;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                ++m_idleWorkers;
                m_slotFreed.wait(lock, [&] {
                    return m_stopping || m_failure || m_claimed == m_count ||
                           m_claimed < m_freed + m_slots.size();
                });
                --m_idleWorkers;
                if (m_stopping || m_failure || m_claimed == m_count)
                    return;
                number = m_claimed++;
            }
            // Only this worker touches the slot until it is marked ready.
            Slot& slot = m_slots[number % m_slots.size()];
            compose(number, slot.piece);
            bool readerWaiting = false;
            {
                std::lock_guard<std::mutex> lock(m_lock);
                slot.ready = true;
                readerWaiting = m_readerWaiting;
            }
            // The reader waits for one piece only; whichever became ready, it checks its own.
            if (readerWaiting)
                m_pieceReady.notify_one();
        }
    }

    const std::size_t m_count;
    const std::size_t m_readerHolds;
    const ComposerOf m_composerOf;

    std::mutex m_lock;
    std::condition_variable m_slotFreed;   // workers wait for a slot to compose into
    std::condition_variable m_pieceReady;  // the reader waits for its next piece
    std::vector<Slot> m_slots;             // piece k is composed in slot k % size
    std::size_t m_claimed = 0;             // pieces given to workers
    std::size_t m_read = 0;                // pieces handed to the reader
    std::size_t m_freed = 0;               // pieces whose slots may take another
    int m_idleWorkers = 0;                 // workers waiting for a slot
    bool m_readerWaiting = false;          // the reader waits for a piece
    bool m_stopping = false;
    std::exception_ptr m_failure;
    Composer m_readerComposer;  // composing on the reader's thread when no worker started
    std::vector<std::thread> m_workers;
};
