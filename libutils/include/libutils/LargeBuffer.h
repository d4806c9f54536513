#pragma once
// Memory of tens of MB that is filled afresh and read all over: a buffer of at least
// kLargeBufferBytes gets an anonymous mapping of its own, aligned to a huge page and advised
// with MADV_HUGEPAGE, and returns it to the system when released; smaller ones come from the
// heap. On 4 KiB pages the first touch of such a buffer costs thousands of page faults.

#include <cstddef>

namespace Vostra::LibUtils {

// The smallest buffer that gets a mapping of its own, and that mapping's alignment.
constexpr std::size_t kLargeBufferBytes = std::size_t{4} << 20;
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// `bytes` of memory (not cleared); nullptr when the system has none to give. bytes > 0.
void* allocateLargeBuffer(std::size_t bytes) noexcept;
// Releases a buffer of allocateLargeBuffer, with the size it was asked for.
void releaseLargeBuffer(void* buffer, std::size_t bytes) noexcept;

// Lets the kernel back the huge pages that lie wholly inside a buffer allocated elsewhere (a
// std::vector's, whose type later code relies on) with transparent huge pages. Only a hint:
// call it before the buffer is first written; nothing happens where the kernel has none.
void adviseHugePages(void* buffer, std::size_t bytes) noexcept;

} // namespace Vostra::LibUtils
