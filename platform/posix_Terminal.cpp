#include "Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace {

std::atomic<int> caughtSignal{0};

void onInterrupt(int signal) {
    int expected = 0;
    if (!caughtSignal.compare_exchange_strong(expected, signal)) {
        // The second one: the program did not end soon enough for the user.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
}

}  // namespace

namespace Terminal {

bool standardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

int standardErrorColumns() {
    struct winsize size {};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

void catchInterrupts() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a read that waits is woken
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

bool interrupted() {
    return caughtSignal.load() != 0;
}

void endByInterrupt() {
    const int signal = caughtSignal.load();
    if (signal != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    std::_Exit(128 + SIGINT);
}

}  // namespace Terminal
