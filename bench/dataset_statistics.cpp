// Population statistics of 48 chambers x 20,000 droplets x 8 populations after a zoning
// change: the statistics alone, and the whole apply (droplet rebuild and statistics).

#include "benchsupport/PeakMemory.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace Vostra;
using LibOrvidQt::Data::ExperimentDataSet;

namespace {

constexpr std::size_t chamberCount = 48;
constexpr std::size_t dropletsPerChamber = 20000;

// Three channels give eight threshold zones; population k holds zone k, and every odd one
// also the zone of its neighbour, so that populations span one or two zones.
std::unique_ptr<ExperimentDataSet> dataSetWithEightPopulations()
{
    auto experiment = TestSupport::ExperimentBuilder()
                          .channels({0, 1, 2})
                          .chambers(chamberCount)
                          .dropletsPerChamber(dropletsPerChamber)
                          .build();
    LibOrvidQt::Zoning::PosNegThreshold zoning(experiment.channelIds(), experiment.chamberCount(), true);
    for (const auto channel : experiment.channelIds()) {
        // All channels start at 4000. The benchmarks move channel 0 to 3000 or 5000, so even their
        // first change differs from this state.
        zoning.setChannelThreshold(channel, 4000);
    }
    experiment.resetZoning(zoning);
    experiment.setThresholds(zoning);
    for (std::size_t k = 0; k < 8; ++k) {
        const auto index = experiment.addPopulation();
        // For example, k = 3 gets zones {3, 2} and k = 2 gets {2}. Even zones thus belong to two
        // populations and odd zones to one, so droplets of an even zone count twice.
        experiment.population(index).zones = k % 2 == 1 ? std::vector<std::size_t>{k, k - 1} : std::vector<std::size_t>{k};
    }
    auto dataSet = std::make_unique<ExperimentDataSet>();
    dataSet->setExperiment(LibOrvidQt::Data::ExperimentContent(
        std::move(experiment), LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(3)}, {}));
    return dataSet;
}

// Touches channel 0 of the temporary zoning only; applyTemporaryZoning must follow for the change
// to take effect. The zoning must hold a PosNegThreshold, as set up above, or boost::get throws.
void changeThreshold(ExperimentDataSet& dataSet, std::size_t value)
{
    boost::get<LibOrvidQt::Zoning::PosNegThreshold>(dataSet.experiment().temporaryZoning())
        .setChannelThreshold(0, value);
}

// Receives one value per repetition and needs at least one, as it dereferences the result. The
// minimum is the figure least disturbed by other load on the machine.
double minimum(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

void statisticsAfterZoningChange(benchmark::State& state)
{
    auto dataSet = dataSetWithEightPopulations();
    changeThreshold(*dataSet, 3000);
    // Applied once, before the loop, so the iterations time the statistics on droplets that no
    // longer change.
    dataSet->applyTemporaryZoning();
    LibOrvidQt::Data::PopulationStatisticsComputer computer(dataSet.get(), nullptr);
    for (auto _ : state) {
        computer.recomputeAll();
    }
    // Reading one result and passing it on keeps the computation observable to the optimizer.
    benchmark::DoNotOptimize(computer.statistics(LibOrvid::Index(0), LibOrvidQt::Population::Index(0)));
    BenchSupport::reportPeakMemory(state);
}

void applyZoningChange(benchmark::State& state)
{
    auto dataSet = dataSetWithEightPopulations();
    std::size_t round = 0;
    for (auto _ : state) {
        // The counter is raised first, so round 1 sets 5000, round 2 sets 3000 and so on. Each
        // apply therefore meets a threshold that really moved.
        changeThreshold(*dataSet, ++round % 2 == 0 ? 3000 : 5000);
        dataSet->applyTemporaryZoning();
    }
    BenchSupport::reportPeakMemory(state);
}

} // namespace

// Only the aggregates over the seven repetitions are printed, with the minimum added to the
// library's own.
BENCHMARK(statisticsAfterZoningChange)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);
BENCHMARK(applyZoningChange)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
