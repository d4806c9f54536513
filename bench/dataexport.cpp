// The data export of a large experiment (48 chambers x 20,000 droplets x 3 channels, with a
// compensation and 6 populations): every table as CSV files and as one workbook, with the
// peak memory above the loaded experiment.
//
// All cores: build/bench/dataexport. One core: VEXOR_POOL_THREADS=1 taskset -c 0 build/bench/dataexport

#include "benchsupport/LargeExperiment.h"
#include "benchsupport/PeakMemory.h"
#include "benchsupport/QtBenchmarkMain.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/export/Exporter.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Vostra;
using LibOrvidQt::Data::ExperimentDataSet;

namespace {

std::unique_ptr<ExperimentDataSet> loadedLargeExperiment()
{
    const LibOrvid::Analysis::ChamberQuality quality{
        L"Green", {{L"Image Sharpness", {L"Green", L"0.9"}}, {L"Nb Analyzable Droplets", {L"Green", L"20000"}},
                   {L"Nb Saturated Objects", {L"Yellow", L"3"}}}};
    auto experiment = BenchSupport::largeExperiment(L"C", quality);
    const auto channels = BenchSupport::largeExperimentChannels();
    const LibOrvid::CompensationWithName compensation{
        L"spill", LibOrvid::Compensation(std::vector<double>{1, 0, 0, 0.05, 1, 0, 0, 0.02, 1, 0, 0, 0})};
    experiment.computeThresholds(compensation.compensation, channels);
    // Zone code bit p: positive in the p-th channel; single zones, pairs and one with specific
    // negatives.
    const std::vector<std::vector<std::size_t>> zones{{1, 3, 5, 7}, {2, 3, 6, 7}, {4, 5, 6, 7}, {3, 7}, {5}, {6, 7}};
    for (std::size_t k = 0; k < zones.size(); ++k) {
        const auto index = experiment.addPopulation();
        auto& population = experiment.population(index);
        population.name = QStringLiteral("Population %1").arg(k + 1);
        population.color = QColor(40 * static_cast<int>(k), 0, 255 - 40 * static_cast<int>(k));
        population.zones = zones[k];
        if (k == 3) {
            population.m_has_specific_negative_zones = true;
            population.negative_zones = {0, 4};
        }
    }
    experiment.createPooling({LibOrvid::Index(1), LibOrvid::Index(2)});
    auto dataSet = std::make_unique<ExperimentDataSet>();
    dataSet->setExperiment(LibOrvidQt::Data::ExperimentContent(
        std::move(experiment), LibOrvid::CompensationWithName(compensation), {}));
    return dataSet;
}

double minimum(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

void allTablesToCsvAndWorkbook(benchmark::State& state)
{
    auto dataSet = loadedLargeExperiment();
    QTemporaryDir dir;
    QDir folder(dir.path());
    folder.mkdir(QStringLiteral("Bench"));
    folder.cd(QStringLiteral("Bench"));
    const double loaded = BenchSupport::residentMiB();
    BenchSupport::resetPeakResident();
    for (auto _ : state) {
        LibOrvidQt::IO::Impl::Exporter exporter(dataSet.get(), folder, true, true);
        exporter.writeExperimentContextData(LibUtils::VostraVersion(3, 1, 4, 2));
        exporter.writeChamberContextData();
        exporter.writeResults();
        exporter.writeZoneDetails();
        exporter.writePopulationDetails();
        exporter.writeQcIndicators();
        exporter.writeAdvancedQcIndicators();
        exporter.save();
    }
    state.counters["peak_above_loaded_MiB"] = BenchSupport::peakResidentMiB() - loaded;
    BenchSupport::reportPeakMemory(state);
}

} // namespace

BENCHMARK(allTablesToCsvAndWorkbook)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    return BenchSupport::runWithApplicationAndSizedPool(argc, argv);
}
