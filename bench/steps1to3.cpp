// Steps 1 to 3 (chamber location, pre-treatment, maxima detection) on a full-size
// three-channel generated chamber: time and peak memory of each step.

#include "benchsupport/PeakMemory.h"
#include "chambergen/ChamberGenerator.h"
#include "liborvid/analysis/steps/FindChamberPosition.h"
#include "liborvid/analysis/steps/ImagePreTreatment.h"
#include "liborvid/analysis/steps/MaximaDetection.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace Vostra;
using namespace Vostra::LibOrvid::Analysis;

namespace {

// The kernel's resident-set high-water mark, reset so that it measures one step.
void resetStepPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double statusMiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stod(line.substr(field.size())) / 1024.0;
        }
    }
    return 0.0;
}

// The peak resident memory of one step, and what the step added to the memory held before it.
class StepMemory {
public:
    void start()
    {
        resetStepPeak();
        m_before = statusMiB("VmRSS:");
    }
    void stop()
    {
        const double peak = statusMiB("VmHWM:");
        m_peak = std::max(m_peak, peak);
        m_added = std::max(m_added, peak - m_before);
    }
    void report(benchmark::State& state) const
    {
        state.counters["step_peak_MiB"] = m_peak;
        state.counters["step_added_MiB"] = m_added;
    }

private:
    double m_before = 0.0;
    double m_peak = 0.0;
    double m_added = 0.0;
};

struct Chamber {
    ChamberGen::GeneratedChamber generated = ChamberGen::generateChamber(ChamberGen::fullSizeChamber(3));
    Config config = ChamberGen::configFor(generated.spec);
    Masks::MaskGeneratorRegistry registry = Masks::makeMaskGeneratorRegistry();
    ChipAllChannels chip = ChamberGen::chipOf(generated);
};

const Chamber& chamber()
{
    static const Chamber instance;
    return instance;
}

void report(benchmark::State& state, const StepMemory& memory)
{
    BenchSupport::reportPeakMemory(state);
    memory.report(state);
    state.counters["droplets"] = static_cast<double>(chamber().generated.truth.droplets.size());
}

ChamberLocatorResult locate(const Chamber& c, ChipAllChannels& chip)
{
    QualityCriteria quality;
    std::wostringstream log;
    Steps::FindChamberPosition step(log, c.registry, quality);
    return step.run(chip.image(c.config.m_reference_channel), c.config, chip.chamberName());
}

void findChamberPosition(benchmark::State& state)
{
    const Chamber& c = chamber();
    ChipAllChannels chip = c.chip;
    StepMemory memory;
    for (auto _ : state) {
        memory.start();
        benchmark::DoNotOptimize(locate(c, chip));
        memory.stop();
    }
    report(state, memory);
}

void imagePreTreatment(benchmark::State& state)
{
    const Chamber& c = chamber();
    ChipAllChannels input = c.chip;
    const ChamberLocatorResult located = locate(c, input);
    StepMemory memory;
    for (auto _ : state) {
        state.PauseTiming();
        ChipAllChannels chip = c.chip;
        ChamberLocatorResult result = located;
        QualityCriteria quality;
        std::wostringstream log;
        memory.start();
        state.ResumeTiming();
        Steps::ImagePreTreatment step(log, quality, c.config);
        benchmark::DoNotOptimize(step.run(chip, result));
        memory.stop();
    }
    report(state, memory);
}

void maximaDetection(benchmark::State& state)
{
    const Chamber& c = chamber();
    ChipAllChannels chip = c.chip;
    ChamberLocatorResult located = locate(c, chip);
    QualityCriteria quality;
    std::wostringstream log;
    Steps::ImagePreTreatment pretreatment(log, quality, c.config);
    const double threshold = pretreatment.run(chip, located).first;
    StepMemory memory;
    std::size_t zones = 0;
    for (auto _ : state) {
        memory.start();
        Steps::MaximaDetection step(log);
        zones = step.run(chip, threshold, c.config).size();
        memory.stop();
    }
    report(state, memory);
    state.counters["zones"] = static_cast<double>(zones);
}

} // namespace

BENCHMARK(findChamberPosition)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(imagePreTreatment)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(maximaDetection)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
