#include "ThreadPolicy.h"

#include "platform/ThreadStarter.h"

#include <algorithm>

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

int ThreadPolicy::composers() const {
    return std::min(std::clamp(m_processors - 1, 1, maxHelpers), maxComposers);
}

std::vector<std::thread> ThreadPolicy::startHelpers(
    const char* name, int count, const std::function<void(int helper)>& work) const {
    return m_starter->startUpTo(name, count, work);
}
