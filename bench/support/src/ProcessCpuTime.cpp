#include "benchsupport/ProcessCpuTime.h"

#include <time.h>

namespace Vostra::BenchSupport {

namespace {

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace

ProcessCpuTime::ProcessCpuTime() : m_start_seconds(processCpuSeconds()) {}

void ProcessCpuTime::report(benchmark::State& state) const
{
    const double iterations = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
    state.counters["cpu_ms_per_iter"] = (processCpuSeconds() - m_start_seconds) * 1000.0 / iterations;
}

} // namespace Vostra::BenchSupport
