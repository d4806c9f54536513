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

double stepPeakMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0.0;
}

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

void report(benchmark::State& state, double stepPeak)
{
    BenchSupport::reportPeakMemory(state);
    state.counters["step_peak_MiB"] = stepPeak;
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
    double peak = 0.0;
    for (auto _ : state) {
        resetStepPeak();
        benchmark::DoNotOptimize(locate(c, chip));
        peak = std::max(peak, stepPeakMiB());
    }
    report(state, peak);
}

void imagePreTreatment(benchmark::State& state)
{
    const Chamber& c = chamber();
    ChipAllChannels input = c.chip;
    const ChamberLocatorResult located = locate(c, input);
    double peak = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        ChipAllChannels chip = c.chip;
        ChamberLocatorResult result = located;
        QualityCriteria quality;
        std::wostringstream log;
        resetStepPeak();
        state.ResumeTiming();
        Steps::ImagePreTreatment step(log, quality, c.config);
        benchmark::DoNotOptimize(step.run(chip, result));
        peak = std::max(peak, stepPeakMiB());
    }
    report(state, peak);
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
    double peak = 0.0;
    std::size_t zones = 0;
    for (auto _ : state) {
        resetStepPeak();
        Steps::MaximaDetection step(log);
        zones = step.run(chip, threshold, c.config).size();
        peak = std::max(peak, stepPeakMiB());
    }
    report(state, peak);
    state.counters["zones"] = static_cast<double>(zones);
}

} // namespace

BENCHMARK(findChamberPosition)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(imagePreTreatment)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(maximaDetection)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
