#pragma once

#include <benchmark/benchmark.h>

namespace Vostra::BenchSupport {

// The CPU time of every thread of the process between construction and `report`: on a shared
// machine it shows the work done, which the wall time mixes with waiting for the cores.
class ProcessCpuTime {
public:
    ProcessCpuTime();
    // Adds "cpu_ms_per_iter", the process's CPU time per iteration in milliseconds.
    void report(benchmark::State& state) const;

private:
    double m_start_seconds;
};

} // namespace Vostra::BenchSupport
