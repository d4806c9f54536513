// The data export of a large experiment (48 chambers x 20,000 droplets x 3 channels, with a
// compensation and 6 populations): every table as CSV files and as one workbook, with the
// peak memory above the loaded experiment.
//
// All cores: build/bench/dataexport. One core: VEXOR_POOL_THREADS=1 taskset -c 0 build/bench/dataexport

#include "benchsupport/LargeExportDataSet.h"
#include "benchsupport/PeakMemory.h"
#include "benchsupport/QtBenchmarkMain.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/export/Exporter.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

using namespace Vostra;

namespace {

double minimum(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

void allTablesToCsvAndWorkbook(benchmark::State& state)
{
    auto dataSet = BenchSupport::largeExportDataSet();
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
