#include "FreeMemory.h"

#include <malloc.h>

void FreeMemory::giveBack() {
    // Every arena, and whole free pages inside them, not only the top of the main one.
    ::malloc_trim(0);
}
