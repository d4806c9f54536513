#pragma once
// Plain buffers (std::vector) of chamber size on memory the kernel can back with transparent
// huge pages, as LargeImageAllocator gives the large images: a buffer of at least
// kLargeBufferBytes gets an anonymous mapping of its own, aligned to a huge page and advised
// with MADV_HUGEPAGE, and returns it to the system when released; smaller ones come from the
// heap. For the working buffers of a step that fills tens of MB afresh: on 4 KiB pages their
// first touch costs thousands of page faults.

#include <cstddef>
#include <new>
#include <vector>

namespace Vostra::LibImageProcessing {

// The smallest buffer that gets a mapping of its own, and that mapping's alignment.
constexpr std::size_t kLargeBufferBytes = std::size_t{4} << 20;
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// `bytes` of memory (not cleared); nullptr when the system has none to give. bytes > 0.
void* allocateLargeBuffer(std::size_t bytes) noexcept;
// Releases a buffer of allocateLargeBuffer, with the size it was asked for.
void releaseLargeBuffer(void* buffer, std::size_t bytes) noexcept;

template <class T> class LargeBufferAllocator {
public:
    using value_type = T;

    LargeBufferAllocator() = default;
    template <class U> LargeBufferAllocator(const LargeBufferAllocator<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        void* buffer = allocateLargeBuffer(n * sizeof(T) + (n == 0 ? 1 : 0));
        if (!buffer) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(buffer);
    }

    void deallocate(T* buffer, std::size_t n) noexcept { releaseLargeBuffer(buffer, n * sizeof(T) + (n == 0 ? 1 : 0)); }

    template <class U> bool operator==(const LargeBufferAllocator<U>&) const noexcept { return true; }
    template <class U> bool operator!=(const LargeBufferAllocator<U>&) const noexcept { return false; }
};

template <class T> using LargeVector = std::vector<T, LargeBufferAllocator<T>>;

} // namespace Vostra::LibImageProcessing
