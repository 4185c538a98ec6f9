#include "ThreadStarter.h"

#include <pthread.h>

#include <algorithm>

std::thread ThreadStarter::start(const char* name, std::function<void()> work) {
    std::thread thread(std::move(work));
    // Only a label: a name the host refuses changes nothing.
    (void)::pthread_setname_np(thread.native_handle(), name);
    return thread;
}

std::vector<std::thread> ThreadStarter::startUpTo(const char* name, int count,
                                                  const std::function<void(int)>& work) {
    std::vector<std::thread> started;
    started.reserve(std::size_t(std::max(count, 0)));
    for (int index = 0; index < count; ++index) {
        try {
            started.push_back(start(name, [work, index] { work(index); }));
        } catch (...) {
            // The host has no thread (std::system_error) or no memory to start one: it will not
            // have one a moment later either.
            break;
        }
    }
    return started;
}

ThreadStarter& ThreadStarter::host() {
    static ThreadStarter starter;
    return starter;
}
