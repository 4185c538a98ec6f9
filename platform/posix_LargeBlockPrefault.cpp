#include "LargeBlockPrefault.h"

#include "platform/ThreadStarter.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Less than this is not worth a thread. A 20 MB block (the report of 100,000 entries) came in
// about four times as fast on eight threads as on the two it had with 8 MB a thread.
constexpr std::size_t bytesPerHelper = std::size_t(2) << 20;

// What the next large block on this thread is to get.
struct Expectation {
    std::size_t bytes = 0;
    int helpers = 0;
};
thread_local Expectation expected;

void touchPages(char* first, char* end, std::size_t page) {
    // A write faults the page in for writing; the byte keeps its value.
    for (char* at = first; at < end; at += page) {
        auto* byte = static_cast<volatile char*>(at);
        *byte = *byte;
    }
}

// Kernels before 5.14 do not know the advice; then each page is written instead.
void faultInRange(char* first, char* end, std::size_t page) {
    if (first >= end)
        return;
#ifdef MADV_POPULATE_WRITE
    if (::madvise(first, std::size_t(end - first), MADV_POPULATE_WRITE) == 0)
        return;
#endif
    touchPages(first, end, page);
}

}  // namespace

LargeBlockPrefault::LargeBlockPrefault(std::size_t bytes, int helpers) {
    // A smaller block comes up fast enough as it is written.
    if (bytes >= bytesPerHelper)
        expected = {bytes, std::max(helpers, 0)};
}

LargeBlockPrefault::~LargeBlockPrefault() {
    expected = {};
}

void LargeBlockPrefault::allocated(void* block, std::size_t size) {
    if (expected.bytes == 0 || size < expected.bytes)
        return;
    const int helpers = expected.helpers;
    // Before the helpers start: their own allocations are not the block.
    expected = {};
    faultIn(block, size, helpers);
}

void LargeBlockPrefault::faultIn(void* block, std::size_t size, int helpers) {
    const auto page = std::size_t(::sysconf(_SC_PAGESIZE));
    if (block == nullptr || size < page)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    // Whole pages only: the partial pages at either end belong to the allocator's bookkeeping.
    auto* first = reinterpret_cast<char*>((start + page - 1) / page * page);
    auto* end = reinterpret_cast<char*>((start + size) / page * page);
    if (first >= end)
        return;
    const auto whole = std::size_t(end - first);
    const std::size_t parts =
        std::clamp<std::size_t>(whole / bytesPerHelper, 1, std::size_t(helpers) + 1);
    const std::size_t pagesPerPart = (whole / page + parts - 1) / parts;
    const auto partStart = [&](std::size_t part) {
        return first + std::min(whole, part * pagesPerPart * page);
    };
    // Starting a thread maps its stack, which waits while anyone faults pages in (both need the
    // process's address space, the map for writing): every helper is started before any begins,
    // or they would start one after another, each when the one before was done.
    std::mutex startMutex;
    std::condition_variable allStarted;
    bool started = false;
    // Part 0 is this thread's, and so is every part no helper could be had for.
    std::vector<std::thread> helpersStarted =
        ThreadStarter::host().startUpTo("prefault", int(parts) - 1, [&](int helper) {
            {
                std::unique_lock<std::mutex> lock(startMutex);
                allStarted.wait(lock, [&started] { return started; });
            }
            faultInRange(partStart(std::size_t(helper) + 1), partStart(std::size_t(helper) + 2),
                         page);
        });
    {
        const std::lock_guard<std::mutex> lock(startMutex);
        started = true;
    }
    allStarted.notify_all();
    for (std::size_t rest = helpersStarted.size() + 1; rest < parts; ++rest)
        faultInRange(partStart(rest), partStart(rest + 1), page);
    faultInRange(partStart(0), partStart(1), page);
    for (std::thread& thread : helpersStarted)
        thread.join();
}
