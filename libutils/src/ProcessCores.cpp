#include "libutils/ProcessCores.h"

#include <sched.h>

#include <cerrno>

#include <algorithm>
#include <thread>
#include <vector>

namespace Vostra::LibUtils {

std::size_t processCoreCount()
{
    // A mask wide enough for any machine this runs on; grown when the kernel's is wider.
    for (std::size_t cpus = 1024; cpus <= 65536; cpus *= 4) {
        cpu_set_t* mask = CPU_ALLOC(cpus);
        if (mask == nullptr) {
            break;
        }
        const std::size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, mask);
        const bool read = sched_getaffinity(0, size, mask) == 0;
        const int count = read ? CPU_COUNT_S(size, mask) : 0;
        CPU_FREE(mask);
        if (read) {
            return static_cast<std::size_t>(std::max(count, 1));
        }
        if (errno != EINVAL) {
            break;
        }
    }
    return std::max(std::thread::hardware_concurrency(), 1u);
}

} // namespace Vostra::LibUtils
