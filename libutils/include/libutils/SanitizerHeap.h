#pragma once
// Defines VEXOR_HEAP_IS_THE_SANITIZERS when the build runs under AddressSanitizer: the heap is
// then the sanitizer's own, and glibc's allocator (its tunables, trim and arenas) plays no part.

#if defined(__SANITIZE_ADDRESS__)
#define VEXOR_HEAP_IS_THE_SANITIZERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEXOR_HEAP_IS_THE_SANITIZERS 1
#endif
#endif
