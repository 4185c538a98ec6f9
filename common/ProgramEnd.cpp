#include "ProgramEnd.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {
std::atomic<ProgramEnd::Ending*> endingInUse{nullptr};

std::function<void()>& lastStep() {
    static std::function<void()> step;
    return step;
}
}  // namespace

namespace ProgramEnd {

void endNow() {
    if (Ending* ending = endingInUse.load(std::memory_order_acquire)) {
        ending->end();
        return;
    }
    if (lastStep())
        lastStep()();
    // No destructors, no close events: every setting was synced when it was written. A thread
    // still waiting on a drive keeps the process until the drive answers; nothing of it is seen.
    std::fflush(nullptr);
    std::_Exit(0);
}

void setLastStep(std::function<void()> step) {
    lastStep() = std::move(step);
}

void useEnding(Ending* ending) {
    endingInUse.store(ending, std::memory_order_release);
}

}  // namespace ProgramEnd
