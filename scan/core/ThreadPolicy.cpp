#include "ThreadPolicy.h"

#include "platform/ThreadStarter.h"

#include <algorithm>
#include <exception>

ThreadPolicy::ThreadPolicy(ThreadStarter& starter, int processors)
    : m_starter(&starter), m_processors(std::max(processors, 1)) {}

const ThreadPolicy& ThreadPolicy::standard() {
    static const ThreadPolicy policy(ThreadStarter::host());
    return policy;
}

int ThreadPolicy::readAheadWorkers() const {
    return std::min(maxHelpers, m_processors - 1);
}

int ThreadPolicy::sizingParts(std::uint64_t nodes) const {
    const std::uint64_t worth = std::max<std::uint64_t>(nodes / nodesPerSizingPart, 1);
    return int(
        std::min<std::uint64_t>(worth, std::uint64_t(std::clamp(m_processors - 1, 1, maxHelpers))));
}

int ThreadPolicy::findParts(std::int64_t bytes) const {
    const std::int64_t worth = std::max<std::int64_t>(bytes / bytesPerFindPart, 1);
    return int(std::min<std::int64_t>(worth, std::clamp(m_processors - 1, 1, maxHelpers)));
}

int ThreadPolicy::composers() const {
    return std::min(std::clamp(m_processors - 1, 1, maxHelpers), maxComposers);
}

std::vector<std::thread> ThreadPolicy::startHelpers(
    const char* name, int count, const std::function<void(int helper)>& work) const {
    return m_starter->startUpTo(name, count, work);
}

void ThreadPolicy::runParts(const char* name, int parts,
                            const std::function<void(int part)>& work) const {
    std::vector<std::exception_ptr> failures(std::size_t(std::max(parts, 0)));
    const auto runPart = [&](int part) {
        try {
            work(part);
        } catch (...) {
            failures[std::size_t(part)] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers =
        startHelpers(name, parts - 1, [&runPart](int helper) { runPart(helper + 1); });
    // What no helper took runs here.
    for (int rest = int(helpers.size()) + 1; rest < parts; ++rest)
        runPart(rest);
    if (parts > 0)
        runPart(0);
    for (std::thread& helper : helpers)
        helper.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}
