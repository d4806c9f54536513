#include "libutils/FreeMemory.h"

// Any C library header says which C library this is (it defines __GLIBC__ on glibc); without
// one the test below would always be false, and nothing would be returned.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Vostra::LibUtils {

void returnFreeHeapToTheSystem() noexcept
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace Vostra::LibUtils
