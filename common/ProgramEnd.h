#pragma once

#include <functional>

// Ends the program at once: no window runs its closing steps and nothing more is saved.
// Tests install a handler instead; then endNow() returns and the caller must return too.
namespace ProgramEnd {
void endNow();
void setHandlerForTesting(std::function<void()> handler);  // empty function restores the real end
}  // namespace ProgramEnd
