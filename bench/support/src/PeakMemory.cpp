#include "benchsupport/PeakMemory.h"

#include <fstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace Vostra::BenchSupport {

double peakResidentMiB()
{
    // VmHWM follows resetPeakResident; the resource usage keeps the peak of the whole run.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0; // in kB
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    if (!(statm >> pages >> resident)) {
        return 0.0;
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool resetPeakResident()
{
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.flush();
    return static_cast<bool>(clearRefs);
}

void reportPeakMemory(benchmark::State& state)
{
    state.counters["peak_MiB"] = peakResidentMiB();
}

} // namespace Vostra::BenchSupport
