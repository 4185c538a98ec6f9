#pragma once

#include "platform/ThreadStarter.h"

#include <QMutex>
#include <QSet>
#include <QString>
#include <atomic>

// A thread starter that fails where a test says, plugged into the scan through its ThreadPolicy:
// threads of a named kind (the helpers "read-ahead", "report-index", "report-find", and the
// walk's own thread, "walk") are refused as a host without threads refuses them
// (std::system_error), or start in a thread where every allocation by operator new fails
// (std::bad_alloc), as when memory runs out. The allocation failure needs the replacement
// operator new of HelperFaults.cpp, linked into the test program.
class HelperFaults : public ThreadStarter {
public:
    enum class Fault { None, Start, Allocation };

    // The fault for threads of a kind; "*" names every helper kind (not the walk's thread).
    void set(const QString& kind, Fault fault);
    void clear();
    // Helpers asked for so far, and those that started and then ran out of memory.
    [[nodiscard]] int asked() const { return m_asked.load(); }
    [[nodiscard]] int refused() const { return m_refused.load(); }
    [[nodiscard]] int starved() const { return m_starved.load(); }

    [[nodiscard]] std::thread start(const char* name, std::function<void()> work) override;

    // While set, every operator new on this thread throws std::bad_alloc.
    static void failAllocationsOnThisThread(bool fail);

private:
    [[nodiscard]] Fault faultOf(const QString& kind) const;

    mutable QMutex m_mutex;
    QString m_kind;
    Fault m_fault = Fault::None;
    std::atomic<int> m_asked{0};
    std::atomic<int> m_refused{0};
    std::atomic<int> m_starved{0};
};
