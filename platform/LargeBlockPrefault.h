#pragma once

#include <cstddef>

// A block that is written whole the moment it is allocated (the results box's editor zero-fills
// the capacity of every new document) costs its thread a page fault per 4 KiB: a fifth of a
// second for a 200 MB report, on the window's thread. While a LargeBlockPrefault lives, the next
// block of at least `bytes` that operator new hands out on its thread has its pages faulted in
// first by `helpers` threads side by side, so that the writing that follows finds them there.
//
// The program's operator new (AllocationFunctions.cpp, linked into the program alone) reports
// each block to allocated(). The memory is the same that the writing would have brought in; nothing
// more is held. Where the allocator is not watched (the tests, sanitizer builds with their own
// operator new), or no thread can be had, the block comes as it would have without.
class LargeBlockPrefault {
public:
    LargeBlockPrefault(std::size_t bytes, int helpers);
    ~LargeBlockPrefault();
    LargeBlockPrefault(const LargeBlockPrefault&) = delete;
    LargeBlockPrefault& operator=(const LargeBlockPrefault&) = delete;

    // Called by operator new with each block it hands out.
    static void allocated(void* block, std::size_t size);
    // Faults in the pages of [block, block + size) with up to `helpers` threads beside this one.
    static void faultIn(void* block, std::size_t size, int helpers);
};
