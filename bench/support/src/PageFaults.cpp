#include "benchsupport/PageFaults.h"

#include <sys/resource.h>

namespace Vostra::BenchSupport {

namespace {

long processPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

} // namespace

PageFaults::PageFaults() : m_start(processPageFaults()) {}

void PageFaults::report(benchmark::State& state) const
{
    const double iterations = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
    state.counters["faults_per_iter"] = static_cast<double>(count()) / iterations;
}

long PageFaults::count() const
{
    return processPageFaults() - m_start;
}

} // namespace Vostra::BenchSupport
