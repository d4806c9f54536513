// Import of a reader archive of 48 chambers in three channels, 20,000 droplets and three
// 512 x 512 images per chamber. Run several times: the minimum and the median are reported,
// the wall time and the CPU time of all threads.

#include "benchsupport/PeakMemory.h"

#include "liborvidqt/io/zvx/ZvxImport.h"
#include "zvxsupport/ZvxArchiveBuilder.h"

#include <QTemporaryDir>

#include <algorithm>
#include <random>

using namespace Vostra::TestSupport::Zvx;

namespace {

QString buildArchive(const QTemporaryDir& dir)
{
    const std::vector<std::size_t> channels{0, 2, 4};
    std::mt19937 random(7);
    std::normal_distribution<double> negative(1500.0, 150.0);
    std::normal_distribution<double> positive(9000.0, 400.0);
    ZvxArchiveBuilder builder;
    builder.addCurrentForms(channels);
    for (int chip = 0; chip < 3; ++chip) {
        const std::string chipId = "CHIP" + std::to_string(chip + 1);
        builder.addChip(chipId, static_cast<unsigned>(chip + 1));
        for (int chamber = 0; chamber < 16; ++chamber) {
            ChamberEntries entries;
            entries.chip = chipId;
            entries.label = std::string(1, static_cast<char>('A' + chamber % 8)) + std::to_string(2 * chip + chamber / 8 + 1);
            entries.sampleId = "S" + std::to_string(chamber);
            entries.channels = channels;
            entries.imageSide = 512;
            entries.droplets.reserve(20000);
            for (int i = 0; i < 20000; ++i) {
                Vostra::LibOrvid::Droplet droplet;
                droplet.position = Vostra::LibUtils::Point<std::int32_t, 2>(i % 1000, i / 1000);
                for (const auto channel : channels) {
                    const double value = (i + static_cast<int>(channel)) % 9 == 0 ? positive(random) : negative(random);
                    droplet.fluorescence[channel] = static_cast<std::uint64_t>(std::max(0.0, value));
                }
                entries.droplets.push_back(std::move(droplet));
            }
            builder.addChamber(entries);
        }
    }
    const QString path = dir.filePath(QStringLiteral("bench.zvx"));
    builder.write(path);
    return path;
}

void importArchive(benchmark::State& state)
{
    static QTemporaryDir dir;
    static const QString path = buildArchive(dir);
    for (auto _ : state) {
        auto content = Vostra::LibOrvidQt::IO::importZvxArchive(path);
        benchmark::DoNotOptimize(content.experiment.chamberCount());
    }
    Vostra::BenchSupport::reportPeakMemory(state);
}

} // namespace

BENCHMARK(importArchive)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_MAIN();
