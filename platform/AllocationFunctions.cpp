// The program's replacement of the global allocation function: malloc, as the C++ library's own,
// with each block shown to LargeBlockPrefault, which faults in the pages of a block it expects.
// Only the program links this file; its tests keep the library's (or their own) operator new.
// Sanitizer builds keep theirs, which check each new against its delete.
#include "platform/LargeBlockPrefault.h"

#include <cstdlib>
#include <new>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
void* operator new(std::size_t size) {
    for (;;) {
        if (void* block = std::malloc(size == 0 ? 1 : size)) {
            LargeBlockPrefault::allocated(block, size);
            return block;
        }
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}
#endif
