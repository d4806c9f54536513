#include "libutils/FreeMemory.h"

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
