#pragma once

#include <functional>
#include <thread>
#include <vector>

// Starts the threads that help the program's work along. The host may have none to give: start
// then throws std::system_error, as std::thread does, and the caller goes on with fewer helpers.
// This platform's starter (posix_ThreadStarter.cpp) names each thread after its work, as the
// debugger and the process list show it.
class ThreadStarter {
public:
    virtual ~ThreadStarter() = default;

    // name: what the thread does, at most 15 characters ("read-ahead").
    [[nodiscard]] virtual std::thread start(const char* name, std::function<void()> work);

    // Starts up to `count` threads named `name`, thread i running work(i); fewer, or none, once
    // the host has no thread (or no memory) to give. The threads started are returned for joining.
    [[nodiscard]] std::vector<std::thread> startUpTo(const char* name, int count,
                                                     const std::function<void(int)>& work);

    // The host's own threads.
    [[nodiscard]] static ThreadStarter& host();
};
