// Re-analysis of every chamber of an experiment imported from a reader archive of 12 full-size
// generated chambers in three channels (about 20,000 droplets each), in parallel mode on all
// cores, as the re-analysis dialog runs it. Reports the wall time, the number of chambers run
// at once, the peak memory of the process and the load average of the machine at the start.
//   reanalysis [benchmark options]
// The archive is built once, before the timed runs.
#include "benchsupport/PeakMemory.h"
#include "chambergen/ChamberGenerator.h"
#include "liborvidqt/analysis/FullReAnalyzer.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/zvx/ZvxImport.h"
#include "zvxsupport/GeneratedChamberArchive.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

using namespace Vostra;

constexpr std::size_t chamberCount = 12;

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "reanalysis";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readLine().split(' ').value(0).toDouble() : -1.0;
}

const QString& archivePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString target = dir.filePath(QStringLiteral("reanalysis.zvx"));
        if (!TestSupport::Zvx::generatedChamberArchive(ChamberGen::fullSizeChamber(3), chamberCount).write(target)) {
            throw std::runtime_error("the archive cannot be written");
        }
        return target;
    }();
    return path;
}

void reanalyseAllChambers(benchmark::State& state)
{
    application();
    Vostra::LibOrvidQt::Data::registerDataSetMetaTypes();
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    dataSet.setExperiment(LibOrvidQt::IO::importZvxArchive(archivePath()));
    const auto config = ChamberGen::configFor(ChamberGen::fullSizeChamber(3));
    state.counters["load_at_start"] = loadAverage();
    for (auto _ : state) {
        LibOrvidQt::FullReAnalyzer analyzer(&dataSet, nullptr);
        analyzer.setConfig(config);
        QEventLoop loop;
        bool failed = false;
        QObject::connect(&analyzer, &LibOrvidQt::FullReAnalyzer::done, &loop, &QEventLoop::quit);
        QObject::connect(&analyzer, &LibOrvidQt::FullReAnalyzer::error, &loop, [&](const QString& message) {
            failed = true;
            state.SkipWithError(message.toStdString().c_str());
            loop.quit();
        });
        analyzer.start(true);
        loop.exec();
        if (failed) {
            break;
        }
        const auto experiment = analyzer.buildExperiment();
        state.counters["chambers_at_once"] = static_cast<double>(analyzer.concurrentChambers());
        state.counters["droplets"] = static_cast<double>(experiment.chambers().front()->dropletCount());
    }
    state.counters["load_at_end"] = loadAverage();
    BenchSupport::reportPeakMemory(state);
}

} // namespace

BENCHMARK(reanalyseAllChambers)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
