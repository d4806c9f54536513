#include "libutils/Contract.h"

#include <cstdio>

namespace Vostra::LibUtils {

void contractViolation(const char* condition, const char* file, int line) noexcept
{
    std::fprintf(stderr, "Contract violation: %s (%s:%d)\n", condition, file, line);
    std::fflush(stderr);
    std::abort();
}

} // namespace Vostra::LibUtils
