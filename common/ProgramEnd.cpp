#include "ProgramEnd.h"

#include <cstdio>
#include <cstdlib>

namespace {
std::function<void()>& testHandler() {
    static std::function<void()> handler;
    return handler;
}
}  // namespace

namespace ProgramEnd {

void endNow() {
    if (testHandler()) {
        testHandler()();
        return;
    }
    // No destructors, no close events: every setting was synced when it was written.
    std::fflush(nullptr);
    std::_Exit(0);
}

void setHandlerForTesting(std::function<void()> handler) {
    testHandler() = std::move(handler);
}

}  // namespace ProgramEnd
