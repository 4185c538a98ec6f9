#pragma once

// Memory the allocator holds free, handed back to the host. The C library keeps the room of
// freed blocks for later, resident, wherever a block still in use lies above them: the steps of a
// growing array leave such room behind, in every thread's arena. Before a very big block is
// taken, giving it back keeps the peak of the process down.
namespace FreeMemory {
void giveBack();
}  // namespace FreeMemory
