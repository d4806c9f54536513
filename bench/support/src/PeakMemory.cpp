#include "benchsupport/PeakMemory.h"

#include <sys/resource.h>

namespace Vostra::BenchSupport {

double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

void reportPeakMemory(benchmark::State& state)
{
    state.counters["peak_MiB"] = peakResidentMiB();
}

} // namespace Vostra::BenchSupport
