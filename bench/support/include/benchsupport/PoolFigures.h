#pragma once
// The figures of a benchmark of work spread over Qt's global pool. Header-only, as the Qt
// main: the support library needs no Qt.

#include "benchsupport/PeakMemory.h"
#include "benchsupport/ProcessCpuTime.h"

#include <QThreadPool>

#include <benchmark/benchmark.h>

namespace Vostra::BenchSupport {

// Adds the process's CPU time since `cpu` began, the size of Qt's global pool as "threads"
// and the peak resident memory to the benchmark's counters.
inline void reportPoolFigures(benchmark::State& state, const ProcessCpuTime& cpu)
{
    cpu.report(state);
    state.counters["threads"] = QThreadPool::globalInstance()->maxThreadCount();
    reportPeakMemory(state);
}

} // namespace Vostra::BenchSupport
