// The re-analysis dialog's two runs over an experiment imported from a reader archive of 12
// full-size generated chambers in three channels (about 20,000 droplets each): the preview of
// one chamber ("Analyze") and the re-analysis of every chamber in parallel mode on all cores
// ("Apply"). Reports the wall time, the number of chambers run at once, the longest wait of a
// 10-ms timer on the calling thread meanwhile (the window's responsiveness), the peak memory of
// the process and the load average of the machine at the start. Run the preview alone
// (--benchmark_filter=previewOneChamber) for the peak of one chamber's analysis.
//   reanalysis [benchmark options]
// The archive is built once, before the timed runs.
#include "benchsupport/PeakMemory.h"
#include "chambergen/ChamberGenerator.h"
#include "liborvidqt/analysis/FullReAnalyzer.h"
#include "liborvidqt/analysis/ReAnalyzer.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/zvx/ZvxImport.h"
#include "zvxsupport/GeneratedChamberArchive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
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

// The longest interval between two ticks of a 10-ms timer on this thread while it lives.
class TimerGapProbe {
public:
    TimerGapProbe()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_since.restart());
        });
        m_since.start();
        m_timer.start();
    }
    double longestMilliseconds() const { return static_cast<double>(m_longest); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

void previewOneChamber(benchmark::State& state)
{
    application();
    Vostra::LibOrvidQt::Data::registerDataSetMetaTypes();
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    dataSet.setExperiment(LibOrvidQt::IO::importZvxArchive(archivePath()));
    const auto config = ChamberGen::configFor(ChamberGen::fullSizeChamber(3));
    state.counters["load_at_start"] = loadAverage();
    double longestGap = 0.0;
    for (auto _ : state) {
        LibOrvidQt::ReAnalyzer analyzer(&dataSet, 0, nullptr);
        analyzer.setConfig(config);
        QEventLoop loop;
        bool failed = false;
        QObject::connect(&analyzer, &LibOrvidQt::ReAnalyzer::done, &loop, &QEventLoop::quit);
        QObject::connect(&analyzer, &LibOrvidQt::ReAnalyzer::error, &loop, [&](const QString& message) {
            failed = true;
            state.SkipWithError(message.toStdString().c_str());
            loop.quit();
        });
        TimerGapProbe probe;
        if (!analyzer.start()) {
            state.SkipWithError("the preview did not start");
            break;
        }
        loop.exec();
        longestGap = std::max(longestGap, probe.longestMilliseconds());
        if (failed) {
            break;
        }
    }
    state.counters["timer_max_gap_ms"] = longestGap;
    state.counters["load_at_end"] = loadAverage();
    BenchSupport::reportPeakMemory(state);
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
        TimerGapProbe probe;
        analyzer.start(true);
        loop.exec();
        state.counters["timer_max_gap_ms"] = probe.longestMilliseconds();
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

BENCHMARK(previewOneChamber)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(reanalyseAllChambers)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
