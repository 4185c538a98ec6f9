#pragma once

// What a program run from a shell asks of its terminal: whether standard error is one (and how
// wide), and Ctrl+C, caught so that the program can clean up before it ends.
namespace Terminal {

// True when standard error goes to a terminal, where a progress line may update in place.
[[nodiscard]] bool standardErrorIsTerminal();
// The columns of the terminal standard error goes to; 80 when it does not say.
[[nodiscard]] int standardErrorColumns();

// From here on, the first interrupt (Ctrl+C, SIGINT) or termination request (SIGTERM, SIGHUP)
// only sets the flag interrupted() reads; a second one ends the program at once.
void catchInterrupts();
[[nodiscard]] bool interrupted();
// Ends the program as the interrupt it caught would have ended it, so that the shell that
// started it knows (status 128 + the signal's number).
[[noreturn]] void endByInterrupt();

}  // namespace Terminal
