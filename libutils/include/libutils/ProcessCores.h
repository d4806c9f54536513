#pragma once
// How many cores this process may run on: the count every worker pool of the process is sized
// by.

#include <cstddef>

namespace Vostra::LibUtils {

// The CPUs in the process's affinity mask (sched_getaffinity), so that a process started under
// `taskset -c 0,1` counts 2 on any machine; the machine's count where the mask cannot be read;
// at least 1.
std::size_t processCoreCount();

} // namespace Vostra::LibUtils
