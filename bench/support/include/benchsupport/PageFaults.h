#pragma once

#include <benchmark/benchmark.h>

namespace Vostra::BenchSupport {

// The page faults of the process between construction and `report`. Memory touched for the
// first time costs a fault per page, which on a virtual machine can cost more than the work
// done in that memory.
class PageFaults {
public:
    PageFaults();
    // Adds "faults_per_iter", the process's page faults per iteration.
    void report(benchmark::State& state) const;
    // The process's page faults since construction.
    long count() const;

private:
    long m_start;
};

} // namespace Vostra::BenchSupport
