#pragma once
// Plain buffers (std::vector) of chamber size on the large-buffer memory of libutils, which
// the kernel can back with transparent huge pages, as LargeImageAllocator gives the large
// images. For the working buffers of a step that fills tens of MB afresh.

#include "libutils/LargeBuffer.h"

#include <cstddef>
#include <new>
#include <vector>

namespace Vostra::LibImageProcessing {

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
        void* buffer = LibUtils::allocateLargeBuffer(n * sizeof(T) + (n == 0 ? 1 : 0));
        if (!buffer) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(buffer);
    }

    void deallocate(T* buffer, std::size_t n) noexcept { LibUtils::releaseLargeBuffer(buffer, n * sizeof(T) + (n == 0 ? 1 : 0)); }

    template <class U> bool operator==(const LargeBufferAllocator<U>&) const noexcept { return true; }
    template <class U> bool operator!=(const LargeBufferAllocator<U>&) const noexcept { return false; }
};

template <class T> using LargeVector = std::vector<T, LargeBufferAllocator<T>>;

} // namespace Vostra::LibImageProcessing
