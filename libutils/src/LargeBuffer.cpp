#include "libutils/LargeBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace Vostra::LibUtils {

namespace {

std::size_t pageBytes()
{
    static const std::size_t bytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return bytes;
}

std::uintptr_t roundUp(std::uintptr_t value, std::size_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

std::size_t mappingLength(std::size_t bytes)
{
    return roundUp(bytes, pageBytes());
}

// `bytes` on a fresh anonymous mapping that starts on a huge page; nullptr if none is had.
void* mapHugePageBuffer(std::size_t bytes)
{
    if (bytes > std::numeric_limits<std::size_t>::max() - 2 * kHugePageBytes) {
        return nullptr;
    }
    const std::size_t length = mappingLength(bytes);
    // The mapping starts on a page: this much more holds a huge-page-aligned start.
    const std::size_t reserved = length + kHugePageBytes - pageBytes();
    void* mapped = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    const auto first = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = roundUp(first, kHugePageBytes);
    const std::uintptr_t end = start + length;
    if (start > first) {
        munmap(mapped, start - first);
    }
    if (first + reserved > end) {
        munmap(reinterpret_cast<void*>(end), first + reserved - end);
    }
    auto* buffer = reinterpret_cast<void*>(start);
    // Refused where the kernel has no transparent huge pages: small pages serve as well.
    madvise(buffer, length, MADV_HUGEPAGE);
    return buffer;
}

} // namespace

void* allocateLargeBuffer(std::size_t bytes) noexcept
{
    return bytes >= kLargeBufferBytes ? mapHugePageBuffer(bytes) : std::malloc(bytes);
}

void adviseHugePages(void* buffer, std::size_t bytes) noexcept
{
    const auto first = reinterpret_cast<std::uintptr_t>(buffer);
    if (!buffer || bytes > std::numeric_limits<std::uintptr_t>::max() - first) {
        return;
    }
    const std::uintptr_t start = roundUp(first, kHugePageBytes);
    const std::uintptr_t end = (first + bytes) / kHugePageBytes * kHugePageBytes;
    if (start < end) {
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
}

void releaseLargeBuffer(void* buffer, std::size_t bytes) noexcept
{
    if (!buffer) {
        return;
    }
    if (bytes >= kLargeBufferBytes) {
        munmap(buffer, mappingLength(bytes));
    } else {
        std::free(buffer);
    }
}

} // namespace Vostra::LibUtils
