// Opening and saving a large experiment file: 48 chambers of 20,000 droplets in 3 channels,
// each chamber with its three generated channel images. Time is wall-clock time, CPU the
// time of all the process's threads; held_MiB is the memory resident before the operation,
// peak_MiB the peak during it.
#include "benchsupport/PeakMemory.h"
#include "chambergen/ChamberGenerator.h"
#include "libelectronicrecords/RuoService.h"
#include "libelectronicrecords/Services.h"
#include "liborvidqt/data/Channels.h"
#include "liborvidqt/io/ZvrFileReadWrite.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

#include <benchmark/benchmark.h>

namespace {

using namespace Vostra;
using LibOrvidQt::Data::Experiment;

constexpr std::size_t chambers = 48;
constexpr std::size_t dropletsPerChamber = 20000;
const std::vector<std::size_t> channels{0, 2, 4};

std::vector<QImage> generatedImages()
{
    const auto chamber = ChamberGen::generateChamber(ChamberGen::fullSizeChamber(3));
    std::vector<QImage> images;
    for (const cv::Mat& mat : chamber.images) {
        QImage image(mat.cols, mat.rows, QImage::Format_Grayscale16);
        for (int row = 0; row < mat.rows; ++row) {
            std::memcpy(image.scanLine(row), mat.ptr(row), static_cast<std::size_t>(mat.cols) * 2);
        }
        images.push_back(image);
    }
    return images;
}

Experiment largeExperiment()
{
    LibOrvidQt::Data::ChannelMap channelMap;
    LibOrvid::ScanningParameters scanning;
    for (std::size_t id : channels) {
        channelMap[id] = {L"F", L"T", LibOrvidQt::channelColorIds().at(id), LibOrvidQt::channelColorNames().at(id)};
        scanning.exposureTimes[id] = 100;
    }
    Experiment experiment(L"Bench", channelMap, scanning, L"", {}, L"", boost::none);
    const std::vector<QImage> images = generatedImages();
    for (std::size_t c = 0; c < chambers; ++c) {
        std::vector<LibOrvid::Droplet> droplets(dropletsPerChamber);
        for (std::size_t d = 0; d < dropletsPerChamber; ++d) {
            droplets[d].position = {static_cast<std::int32_t>(d % 1000), static_cast<std::int32_t>(d / 1000)};
            for (std::size_t id : channels) {
                droplets[d].fluorescence[id] = (d * 7919 + id * 104729 + c) % 60000;
            }
        }
        LibOrvidQt::Data::ChannelSamples samples{{0, {}}, {2, {}}, {4, {}}};
        experiment.addChamber(LibOrvidQt::Data::Chamber(L"C", L"A" + std::to_wstring(c), L"S", L"", std::move(droplets),
                                                        samples, {}, images, L"", {L"Green", {}}, {}));
    }
    return experiment;
}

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
    experiment.addChamber(LibOrvidQt::Data::Chamber(L"C", L"A", L"S", L"", {}, {{0, {}}}, {}, {generatedImages()[0]},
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
