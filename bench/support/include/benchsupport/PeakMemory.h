#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

namespace Vostra::BenchSupport {

// Peak resident memory of the process so far, in mebibytes.
double peakResidentMiB();

// Resident memory of the process now, in mebibytes.
double residentMiB();

// Starts the peak over from the memory resident now (Linux: /proc/self/clear_refs), so that
// the next peak is that of what runs after; false where the system does not allow it.
bool resetPeakResident();

// Adds the peak resident memory to a benchmark's counters.
void reportPeakMemory(benchmark::State& state);

} // namespace Vostra::BenchSupport
