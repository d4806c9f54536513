// Import of a reader archive of 48 chambers in three channels, 20,000 droplets and three
// 512 x 512 images per chamber. Run several times: the minimum and the median are reported,
// the wall time and the CPU time of all threads. importThresholds times the import's automatic
// thresholds alone, on the imported experiment.
//
// zvx_import --fresh-process [--processes <n>]: the first import of a process, which pays for
// its first touch of memory: the archive is built once, then imported once by each of n (5)
// processes started one after the other; each prints its wall time and peak resident memory,
// and the minimum, median and maximum follow.

#include "benchsupport/PeakMemory.h"

#include "liborvidqt/io/zvx/ZvxImport.h"
#include "zvxsupport/ZvxArchiveBuilder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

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

// The archive both benchmarks read, built at its first use.
const QString& benchArchive()
{
    static QTemporaryDir dir;
    static const QString path = buildArchive(dir);
    return path;
}

void importArchive(benchmark::State& state)
{
    for (auto _ : state) {
        auto content = Vostra::LibOrvidQt::IO::importZvxArchive(benchArchive());
        benchmark::DoNotOptimize(content.experiment.chamberCount());
    }
    Vostra::BenchSupport::reportPeakMemory(state);
}

void importThresholds(benchmark::State& state)
{
    auto content = Vostra::LibOrvidQt::IO::importZvxArchive(benchArchive());
    const auto channels = content.experiment.channelIds();
    for (auto _ : state) {
        content.experiment.computeThresholds(content.compensation.compensation, channels);
    }
    benchmark::DoNotOptimize(content.experiment.thresholds());
    Vostra::BenchSupport::reportPeakMemory(state);
}

// One import in this process: prints "<milliseconds> <peak MiB>".
int importOnce(const char* path)
{
    QElapsedTimer timer;
    timer.start();
    auto content = Vostra::LibOrvidQt::IO::importZvxArchive(QString::fromLocal8Bit(path));
    const auto milliseconds = timer.elapsed();
    benchmark::DoNotOptimize(content.experiment.chamberCount());
    std::printf("%lld %.1f\n", static_cast<long long>(milliseconds), Vostra::BenchSupport::peakResidentMiB());
    return 0;
}

int freshProcesses(const char* self, int processes)
{
    QTemporaryDir dir;
    const QString path = buildArchive(dir);
    std::vector<double> times;
    double peak = 0.0;
    for (int run = 0; run < processes; ++run) {
        QProcess child;
        child.start(QString::fromLocal8Bit(self), {QStringLiteral("--import-once"), path});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            std::fprintf(stderr, "import process %d failed: %s\n", run + 1, child.readAllStandardError().constData());
            return 1;
        }
        double milliseconds = 0.0;
        double mib = 0.0;
        if (std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf", &milliseconds, &mib) != 2) {
            std::fprintf(stderr, "import process %d printed no figures\n", run + 1);
            return 1;
        }
        std::printf("process %d: %.0f ms, peak %.1f MiB\n", run + 1, milliseconds, mib);
        times.push_back(milliseconds);
        peak = std::max(peak, mib);
    }
    std::sort(times.begin(), times.end());
    std::printf("fresh-process import of 48 chambers: min %.0f ms, median %.0f ms, max %.0f ms, peak %.1f MiB\n",
                times.front(), times[times.size() / 2], times.back(), peak);
    return 0;
}

} // namespace

// One run a repetition, five repetitions: minimum and median of the wall time, with the CPU
// time of all threads.
void timedFiveTimes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
}

BENCHMARK(importArchive)->Apply(timedFiveTimes);
BENCHMARK(importThresholds)->Apply(timedFiveTimes);

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--import-once") == 0) {
        return importOnce(argv[2]);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--fresh-process") == 0) {
        QCoreApplication application(argc, argv);
        const int processes = argc == 4 && std::strcmp(argv[2], "--processes") == 0 ? std::atoi(argv[3]) : 5;
        return freshProcesses(argv[0], std::max(processes, 1));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
