#pragma once
// Heap memory the program has freed stays mapped in the process until the allocator gives
// it back; after a step that frees many mid-sized blocks (the allocator keeps those in its
// heap rather than in mappings of their own) the process would go on holding them.

namespace Vostra::LibUtils {

// Returns the free pages of the heap to the system where the C library can (glibc); elsewhere
// it does nothing. The heaps (the main one and every thread arena's) are then advised for huge
// pages, so that refilling them later costs a page fault per 2 MiB rather than per 4 KiB.
// Costs a walk over the heap's free blocks and the process' mappings: call it after large
// steps only.
void returnFreeHeapToTheSystem() noexcept;

} // namespace Vostra::LibUtils
