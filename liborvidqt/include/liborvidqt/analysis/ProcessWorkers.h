#pragma once
// The sizes of the process's two worker pools: Qt's global pool (data model, files, plots) and
// the analysis engine's TBB pool, both by the cores of the process's CPU affinity.

namespace Vostra::LibOrvidQt {

// Sizes both pools to LibUtils::processCoreCount() threads, once per process: later calls do
// nothing. Also done when the QCoreApplication of a program that links the analysis is
// constructed, so a program started under `taskset -c 0,1` runs two workers in each pool.
void useProcessCores();

} // namespace Vostra::LibOrvidQt
