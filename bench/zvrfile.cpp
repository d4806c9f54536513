// Opening and saving a large experiment file: 48 chambers of 20,000 droplets in 3 channels,
// each chamber with its three generated channel images. Time is wall-clock time, CPU the
// time of all the process's threads; held_MiB is the memory resident before the operation,
// peak_MiB the peak during it.
#include "benchsupport/LargeExperiment.h"
#include "benchsupport/PeakMemory.h"
#include "libelectronicrecords/RuoService.h"
#include "libelectronicrecords/Services.h"
#include "liborvidqt/data/Channels.h"
#include "liborvidqt/io/ZvrFileReadWrite.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

using namespace Vostra;
using LibOrvidQt::Data::Experiment;

constexpr std::size_t chambers = BenchSupport::largeChamberCount;
using BenchSupport::generatedChamberImages;
using BenchSupport::largeExperiment;

// The saved experiment is held for the saves only: the openings start without it.
struct Fixture {
    Fixture() : path(folder.filePath(QStringLiteral("bench.zvr")))
    {
        LibElectronicRecords::userService = &research;
        LibElectronicRecords::fileService = &research;
    }
    Experiment& experiment()
    {
        if (!saved) {
            saved = std::make_unique<Experiment>(largeExperiment());
        }
        return *saved;
    }
    void save() { LibOrvidQt::IO::ZvrFileReadWrite::write(experiment(), {L"", LibOrvid::Compensation(3)}, polygons, path); }

    LibElectronicRecords::RuoService research;
    std::unique_ptr<Experiment> saved;
    QTemporaryDir folder;
    QString path;
    const std::vector<std::vector<LibUtils::Polygon>> polygons = std::vector<std::vector<LibUtils::Polygon>>(chambers);
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// Memory held before the operation and the peak during it.
void reportMemory(benchmark::State& state, double heldMiB)
{
    state.counters["held_MiB"] = heldMiB;
    BenchSupport::reportPeakMemory(state);
}

void BM_SaveExperimentFile(benchmark::State& state)
{
    Fixture& f = fixture();
    f.experiment();
    const double held = BenchSupport::residentMiB();
    BenchSupport::resetPeakResident();
    for (auto _ : state) {
        f.save();
    }
    state.counters["file_MiB"] = static_cast<double>(QFileInfo(f.path).size()) / (1 << 20);
    reportMemory(state, held);
}
BENCHMARK(BM_SaveExperimentFile)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_OpenExperimentFile(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!QFileInfo::exists(f.path)) {
        f.save();
    }
    f.saved.reset();
    const double held = BenchSupport::residentMiB();
    BenchSupport::resetPeakResident();
    for (auto _ : state) {
        benchmark::DoNotOptimize(LibOrvidQt::IO::ZvrFileReadWrite::read(f.path));
    }
    reportMemory(state, held);
}
BENCHMARK(BM_OpenExperimentFile)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The coding of one full-size image, which the save does once per image on the pool: a file
// of one chamber with one channel and no droplets, written to memory.
void BM_WriteOneChamberImage(benchmark::State& state)
{
    LibOrvidQt::Data::ChannelMap channelMap{{0, {L"F", L"T", LibOrvidQt::channelColorIds().at(0),
                                                 LibOrvidQt::channelColorNames().at(0)}}};
    LibOrvid::ScanningParameters scanning;
    scanning.exposureTimes[0] = 100;
    Experiment experiment(L"Bench", channelMap, scanning, L"", {}, L"", boost::none);
    experiment.addChamber(LibOrvidQt::Data::Chamber(L"C", L"A", L"S", L"", {}, {{0, {}}}, {}, {generatedChamberImages()[0]},
                                                    L"", {L"Green", {}}, {}));
    const std::vector<std::vector<LibUtils::Polygon>> polygons(1);
    QByteArray bytes;
    for (auto _ : state) {
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        LibOrvidQt::IO::ZvrFileReadWrite::writeStream(stream, experiment, {L"", LibOrvid::Compensation(1)}, polygons);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_WriteOneChamberImage)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
