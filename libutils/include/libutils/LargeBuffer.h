#pragma once
// Memory of tens of MB that is filled afresh and read all over: a buffer of at least
// kLargeBufferBytes gets an anonymous mapping of its own, whole huge pages aligned to a huge
// page and advised with MADV_HUGEPAGE, and returns it to the system when released; smaller ones
// come from the heap. On 4 KiB pages the first touch of such a buffer costs thousands of page faults.
//
// While a LargeBufferReuse lives (an analysis run holds one), released mappings are kept and
// handed to later requests instead, so that the steps of one run touch fresh pages once rather
// than once per buffer; when the last LargeBufferReuse ends, the kept mappings go back.

#include <cstddef>

namespace Vostra::LibUtils {

// The smallest buffer that gets a mapping of its own, and that mapping's alignment.
constexpr std::size_t kLargeBufferBytes = std::size_t{4} << 20;
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// `bytes` of memory (not cleared: a reused mapping holds what its last user wrote); nullptr
// when the system has none to give. bytes > 0. Thread-safe.
void* allocateLargeBuffer(std::size_t bytes) noexcept;
// Releases a buffer of allocateLargeBuffer, with the size it was asked for. Thread-safe.
void releaseLargeBuffer(void* buffer, std::size_t bytes) noexcept;

// Lets the kernel back the huge pages that lie wholly inside a buffer allocated elsewhere (a
// std::vector's, whose type later code relies on) with transparent huge pages. Only a hint:
// call it before the buffer is first written; nothing happens where the kernel has none.
void adviseHugePages(void* buffer, std::size_t bytes) noexcept;

// Keeps released large buffers for reuse while it lives (scopes may nest and overlap across
// threads; reuse lasts until the last one ends). At most kLargeBufferReuseBytes are kept; a
// request takes the smallest kept mapping that holds it, cut to the request's whole huge pages
// (the rest goes back to the system), or else grows the largest one, whose pages are kept, so
// that the memory in use stays close to the peak of the live buffers.
class LargeBufferReuse {
public:
    LargeBufferReuse() noexcept;
    ~LargeBufferReuse();
    LargeBufferReuse(const LargeBufferReuse&) = delete;
    LargeBufferReuse& operator=(const LargeBufferReuse&) = delete;
};

// The most memory kept for reuse at once: a chamber image's buffer and a little more. What is
// kept lies idle until asked for, also while a step fills the heap with a chamber's pixel
// lists; twice that had an analysis hold some 25 MB more at its peak for about a fifth less
// memory touched afresh.
constexpr std::size_t kLargeBufferReuseBytes = std::size_t{32} << 20;

// The bytes of the mappings kept for reuse now (for tests and measurements).
std::size_t keptLargeBufferBytes() noexcept;

} // namespace Vostra::LibUtils
