// The droplet pipeline on a large generated experiment (48 chambers of 20,000 droplets in six
// channels, with spillover): the full rebuild after a zoning change, the rebuild after an
// exclusion polygon in one chamber, and the automatic thresholds of all six channels. Besides
// the wall time each reports the CPU time of all threads and the page faults per iteration, and
// the peak memory. The data set's own path is measured too: five zoning changes in a row after
// a load, with the page faults and the time of every change (a rebuild that finds no released
// buffers touches fresh memory).

#include "benchsupport/PageFaults.h"
#include "benchsupport/PeakMemory.h"
#include "benchsupport/ProcessCpuTime.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "liborvidqt/data/Experiment.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/pipeline/AutomaticThresholds.h"
#include "liborvidqt/pipeline/DropletPipelines.h"
#include "libutils/FreeMemory.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

using namespace Vostra;

namespace {

const std::vector<std::size_t> channels = {0, 1, 2, 3, 4, 5};

TestSupport::ExperimentBuilder largeExperiment()
{
    TestSupport::ExperimentBuilder builder;
    builder.chambers(48).dropletsPerChamber(20000).channels(channels);
    for (std::size_t channel = 0; channel + 1 < channels.size(); ++channel) {
        builder.spillover(channel, channel + 1, 0.15);
    }
    return builder;
}

LibOrvid::Compensation spilloverCompensation()
{
    std::vector<double> values;
    for (std::size_t column = 0; column < channels.size(); ++column) {
        for (std::size_t row = 0; row < channels.size(); ++row) {
            values.push_back(row == column ? 1.0 : (row == column + 1 ? 0.15 : 0.0));
        }
    }
    values.insert(values.end(), channels.size(), 1000.0);
    return LibOrvid::Compensation(values);
}

// The services every benchmark runs with, started once.
void startServices()
{
    static const TestSupport::ServiceSession session = TestSupport::ServiceSession::research();
}

// The experiment, made once, and pipelines over it with the compensation applied.
struct Loaded {
    Loaded() : experiment((startServices(), largeExperiment().build()))
    {
        pipelines.disableUpdates();
        for (const auto& chamber : experiment.chambers()) {
            pipelines.addChamber(*chamber);
        }
        pipelines.setCompensation({L"spillover", spilloverCompensation()});
    }

    LibOrvidQt::Data::Experiment experiment;
    LibOrvidQt::Data::DropletPipelines pipelines;
};

Loaded& loaded()
{
    static Loaded instance;
    return instance;
}

LibOrvidQt::Zoning::PosNegThreshold thresholds(std::size_t value)
{
    LibOrvidQt::Zoning::PosNegThreshold zoning(channels, 48, true);
    for (const auto channel : channels) {
        zoning.setChannelThreshold(channel, value);
    }
    return zoning;
}

void BM_RebuildAfterZoningChange(benchmark::State& state)
{
    auto& data = loaded();
    const auto low = thresholds(4000);
    const auto high = thresholds(4500);
    bool flip = false;
    const BenchSupport::ProcessCpuTime cpu;
    const BenchSupport::PageFaults faults;
    for (auto _ : state) {
        data.pipelines.setZoning(flip ? low : high);
        flip = !flip;
    }
    state.counters["droplets"] = static_cast<double>(data.pipelines.buffers()->dropletCount());
    cpu.report(state);
    faults.report(state);
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_RebuildAfterZoningChange)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration loads the experiment into a fresh data set, which announces its axes (the
// plots read them then, and not on a zoning change), and changes the zoning five times; the
// time of an iteration is that of its five changes.
void BM_FiveZoningChangesAfterALoad(benchmark::State& state)
{
    startServices();
    const auto low = thresholds(4000);
    const auto high = thresholds(4500);
    constexpr int changes = 5;
    std::vector<long> faults(changes, 0);
    std::vector<double> seconds(changes, 0.0);
    for (auto _ : state) {
        LibOrvidQt::Data::ExperimentDataSet dataSet;
        dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(
            largeExperiment().build(), {L"spillover", spilloverCompensation()}, {}));
        benchmark::DoNotOptimize(dataSet.axisParameters());
        // Memory freed by building the experiment is not there to take: a rebuild finds only
        // what the pipelines release.
        LibUtils::returnFreeHeapToTheSystem();
        double iteration = 0.0;
        for (int change = 0; change < changes; ++change) {
            const BenchSupport::PageFaults counted;
            const auto start = std::chrono::steady_clock::now();
            dataSet.resetZoning(change % 2 == 0 ? high : low);
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            faults[change] += counted.count();
            seconds[change] += elapsed;
            iteration += elapsed;
        }
        state.SetIterationTime(iteration);
    }
    const auto iterations = static_cast<double>(state.iterations());
    for (int change = 0; change < changes; ++change) {
        const std::string name = "change_" + std::to_string(change + 1);
        state.counters[name + "_faults"] = static_cast<double>(faults[change]) / iterations;
        state.counters[name + "_ms"] = seconds[change] * 1000.0 / iterations;
    }
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_FiveZoningChangesAfterALoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ExclusionInOneChamber(benchmark::State& state)
{
    auto& data = loaded();
    std::size_t chamber = 0;
    const BenchSupport::ProcessCpuTime cpu;
    const BenchSupport::PageFaults faults;
    for (auto _ : state) {
        data.pipelines.clearExclusionPolygons(chamber);
        data.pipelines.addExclusionPolygon(chamber, TestSupport::squarePolygon(20, 20, 80, 80));
        chamber = (chamber + 1) % 48;
    }
    cpu.report(state);
    faults.report(state);
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_ExclusionInOneChamber)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AutomaticThresholds(benchmark::State& state)
{
    auto& data = loaded();
    std::vector<std::vector<LibUtils::Polygon>> exclusions(48);
    for (std::size_t chamber = 0; chamber < 48; ++chamber) {
        exclusions[chamber] = data.pipelines.exclusionPolygons(chamber);
    }
    const BenchSupport::ProcessCpuTime cpu;
    const BenchSupport::PageFaults faults;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LibOrvidQt::computeAutomaticThresholds(data.experiment, exclusions,
                                                                        spilloverCompensation(), channels));
    }
    cpu.report(state);
    faults.report(state);
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_AutomaticThresholds)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two parts of the automatic thresholds: compensating the kept droplets, and one k-means.
void BM_CompensatedValues(benchmark::State& state)
{
    auto& data = loaded();
    const BenchSupport::ProcessCpuTime cpu;
    const BenchSupport::PageFaults faults;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            LibOrvidQt::compensatedFluorescenceValues(data.experiment, {}, spilloverCompensation(), channels));
    }
    cpu.report(state);
    faults.report(state);
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_CompensatedValues)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KMeansThresholdOneChannel(benchmark::State& state)
{
    auto& data = loaded();
    const auto values = LibOrvidQt::compensatedFluorescenceValues(data.experiment, {}, spilloverCompensation(), {0});
    const BenchSupport::ProcessCpuTime cpu;
    const BenchSupport::PageFaults faults;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LibOrvidQt::kMeansThreshold(values.at(0)));
    }
    cpu.report(state);
    faults.report(state);
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_KMeansThresholdOneChannel)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
