// The droplet-level files and the chamber images of the export, over the large experiment (48
// chambers x 20,000 droplets x 3 channels, full-size images, a compensation and 6 populations:
// 1,248 droplet files, 13.4 M rows, 144 images), written into a tmpfs folder, with the peak
// memory above the loaded experiment.
//
// All cores: build/bench/dropletexport. One core: VEXOR_POOL_THREADS=1 taskset -c 0 build/bench/dropletexport

#include "benchsupport/LargeExportDataSet.h"
#include "benchsupport/PeakMemory.h"
#include "benchsupport/QtBenchmarkMain.h"

#include "screens/export/ExportWidgetAdaptor.h"

#include "liborvidqt/io/export/Exporter.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThreadPool>

using namespace Vostra;

namespace {

// A folder in memory where the system has one, so that the figures are the program's own.
QString scratchTemplate()
{
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/vexor-dropletexport-XXXXXX")
                                                     : QDir::tempPath() + QStringLiteral("/vexor-dropletexport-XXXXXX");
}

void dropletLevelData(benchmark::State& state)
{
    auto dataSet = BenchSupport::largeExportDataSet();
    QTemporaryDir dir(scratchTemplate());
    const QDir folder(dir.path());
    const double loaded = BenchSupport::residentMiB();
    BenchSupport::resetPeakResident();
    for (auto _ : state) {
        LibOrvidQt::IO::Impl::Exporter exporter(dataSet.get(), folder, false, false);
        exporter.writeDropletLevelData();
    }
    state.counters["peak_above_loaded_MiB"] = BenchSupport::peakResidentMiB() - loaded;
    state.counters["pool_threads"] = QThreadPool::globalInstance()->maxThreadCount();
    BenchSupport::reportPeakMemory(state);
}

void chamberImages(benchmark::State& state)
{
    auto dataSet = BenchSupport::largeExportDataSet();
    QTemporaryDir dir(scratchTemplate());
    const QDir folder(dir.path());
    Gui::ExportWidgetAdaptor adaptor(dataSet.get(), nullptr);
    const double loaded = BenchSupport::residentMiB();
    BenchSupport::resetPeakResident();
    for (auto _ : state) {
        adaptor.exportChamberImages(folder);
    }
    state.counters["peak_above_loaded_MiB"] = BenchSupport::peakResidentMiB() - loaded;
    state.counters["pool_threads"] = QThreadPool::globalInstance()->maxThreadCount();
    BenchSupport::reportPeakMemory(state);
}

} // namespace

BENCHMARK(dropletLevelData)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(chamberImages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(1);

int main(int argc, char** argv)
{
    return BenchSupport::runWithApplicationAndSizedPool(argc, argv);
}
