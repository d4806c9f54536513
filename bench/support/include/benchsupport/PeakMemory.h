#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

namespace Vostra::BenchSupport {

// Peak resident memory of the process so far, in mebibytes.
double peakResidentMiB();

// Adds the peak resident memory to a benchmark's counters.
void reportPeakMemory(benchmark::State& state);

} // namespace Vostra::BenchSupport
