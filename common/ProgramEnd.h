#pragma once

#include <functional>

// Ends the program at once: no window runs its closing steps and nothing more is saved.
// The ending is the host's (the last step, then the process ends) unless another was put in
// place (the tests count the ends and go on); then endNow() returns and the caller must return
// too.
namespace ProgramEnd {
void endNow();
// What the windows do just before the end (take themselves off the screen); run by the host's
// ending.
void setLastStep(std::function<void()> step);

class Ending {
public:
    virtual ~Ending() = default;
    virtual void end() = 0;
};
// The ending endNow() takes from now on; nullptr for the host's. It must outlive its use.
void useEnding(Ending* ending);
}  // namespace ProgramEnd
