// The six analysis steps on one chamber, run by the analysis runner as the application runs
// them: classic and network droplet identification. Reports the wall time of a run, the time
// of each step and the peak memory: analysis_peak_MiB from the moment the input is ready (it
// includes the input; the highest of the iterations, analysis_peak_<i>_MiB of iteration i),
// peak_MiB of the whole process.
//   sixsteps [benchmark options] [<channel image> [<config.yaml>]]
// Without a chamber it analyses a full-size generated chamber of three channels; with one, the
// channel images beside <channel image>, with the configuration given (default: the config.yaml
// beside the image, as chambergen writes it, else the built-in one). The network variant is
// skipped, with a message, when the configuration has fewer channels than its network takes; a
// failed analysis ends the benchmark with a message and the program with status 1.
// For the one-core figure: taskset -c 0 build/bench/sixsteps
#include "benchsupport/PeakMemory.h"
#include "chambergen/ChamberGenerator.h"
#include "dropletmodel/DropletModel.h"
#include "liborvidqt/analysis/AnalysisInputs.h"
#include "liborvidqt/analysis/ZephralVexor.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Vostra;
using Clock = std::chrono::steady_clock;

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "sixsteps";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The chamber a run analyses: the channel images of a given file, or a generated chamber.
struct ChamberSource {
    std::optional<std::filesystem::path> image;
    std::string config;
    // Set by a benchmark whose analysis failed.
    bool failed = false;
};

// The network's input channels: the configuration must name at least as many.
constexpr int networkChannels = 3;

ChamberSource& chamberSource()
{
    static ChamberSource source;
    return source;
}

const ChamberGen::ChamberSpec& fullSizeSpec()
{
    static const ChamberGen::ChamberSpec spec = ChamberGen::fullSizeChamber(3);
    return spec;
}

const LibOrvid::Analysis::Config& chamberConfig()
{
    static const LibOrvid::Analysis::Config config = chamberSource().image
                                                         ? LibOrvidQt::loadConfigOrDefault(chamberSource().config)
                                                         : ChamberGen::configFor(fullSizeSpec());
    return config;
}

// A fresh input for each run (the steps change the images): the benchmark keeps no spare
// copy of the input beside the one the analysis works on.
LibOrvid::Analysis::ChipAllChannels freshChip()
{
    if (chamberSource().image) {
        return LibOrvid::Analysis::ChipAllChannels(LibOrvid::Analysis::listChannelImages(*chamberSource().image));
    }
    const ChamberGen::ChamberSpec& spec = fullSizeSpec();
    LibOrvid::Analysis::ChipAllChannels chip;
    const auto images = ChamberGen::analysisImages(ChamberGen::generateChamber(spec));
    for (std::size_t channel = 0; channel < images.size(); ++channel) {
        chip.addChannelImage(ChamberGen::imagePath(spec, "/bench", channel), images[channel]);
    }
    return chip;
}

// The resident-set high-water mark of the kernel, reset so that it covers the analysis only.
void resetResidentPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double residentPeakMiB()
{
    std::ifstream status("/proc/self/status");
    const std::string field = "VmHWM:";
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stod(line.substr(field.size())) / 1024.0;
        }
    }
    return 0.0;
}

// The processor time of every thread of the process so far: on a loaded machine it varies far
// less than the wall time, and on one core it is what the wall time of a quiet core would be.
double processorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct StepTimes {
    std::array<double, 6> wall{};
    std::array<double, 6> processor{};
};

// Runs one analysis and adds the wall and processor time of each step (from its announcement
// to the next) to `steps`.
void analyse(LibOrvidQt::ZephralVexor& runner, LibOrvid::Analysis::ChipAllChannels chip, StepTimes& steps)
{
    std::array<Clock::time_point, 7> marks;
    std::array<double, 7> processorMarks{};
    std::size_t step = 0;
    QEventLoop loop;
    bool failed = false;
    const auto announced = QObject::connect(
        &runner, &LibOrvidQt::ZephralVexor::newStep, &runner,
        [&](double fraction, const QString&) {
            const std::size_t index = static_cast<std::size_t>(fraction * 7.0 + 0.5) - 1;
            marks.at(index) = Clock::now();
            processorMarks.at(index) = processorSeconds();
            ++step;
        },
        Qt::DirectConnection);
    const auto finished = QObject::connect(&runner, &LibOrvidQt::ZephralVexor::done, &loop, [&] {
        marks[6] = Clock::now();
        processorMarks[6] = processorSeconds();
        loop.quit();
    });
    const auto stopped = QObject::connect(&runner, &LibOrvidQt::ZephralVexor::error, &loop, [&] {
        failed = true;
        loop.quit();
    });
    runner.run(std::move(chip));
    loop.exec();
    QObject::disconnect(announced);
    QObject::disconnect(finished);
    QObject::disconnect(stopped);
    if (failed || step != 6) {
        throw std::runtime_error("the analysis failed (its log above says why)");
    }
    for (std::size_t i = 0; i < 6; ++i) {
        steps.wall[i] += std::chrono::duration<double>(marks[i + 1] - marks[i]).count();
        steps.processor[i] += processorMarks[i + 1] - processorMarks[i];
    }
}

void runSixSteps(benchmark::State& state, const LibOrvid::Analysis::Config& config,
                 const std::wstring& networkFolder = {})
{
    application();
    LibOrvidQt::ZephralVexor runner(nullptr, config);
    if (!networkFolder.empty()) {
        runner.setNeuralNetworksFolder(networkFolder);
    }
    StepTimes steps;
    // Each analysis' own peak: in a process that analyses chamber after chamber, the later ones
    // start with what the earlier ones left.
    std::vector<double> analysisPeaks;
    for (auto _ : state) {
        state.PauseTiming();
        runner.reset(config);
        LibOrvid::Analysis::ChipAllChannels chip = freshChip();
        resetResidentPeak();
        state.ResumeTiming();
        try {
            analyse(runner, std::move(chip), steps);
        } catch (const std::exception& error) {
            chamberSource().failed = true;
            state.SkipWithError(error.what());
            return;
        }
        state.PauseTiming();
        analysisPeaks.push_back(residentPeakMiB());
        state.ResumeTiming();
    }
    const auto iterations = static_cast<double>(state.iterations());
    const std::array<const char*, 6> names = {"1_chamber_s",        "2_pretreatment_s",   "3_maxima_s",
                                              "4_identification_s", "5_classification_s", "6_statistics_s"};
    double processor = 0.0;
    for (std::size_t i = 0; i < 6; ++i) {
        state.counters[names[i]] = steps.wall[i] / iterations;
        state.counters[std::string(names[i]).replace(std::string(names[i]).size() - 2, 2, "_cpu_s")] =
            steps.processor[i] / iterations;
        processor += steps.processor[i] / iterations;
    }
    state.counters["cpu_s"] = processor;
    state.counters["droplets"] = static_cast<double>(runner.validDroplets().size());
    // The peak of the analyses with their input (the highest of them, and each one's), and the
    // peak of the whole process.
    state.counters["analysis_peak_MiB"] = *std::max_element(analysisPeaks.begin(), analysisPeaks.end());
    for (std::size_t i = 0; i < analysisPeaks.size(); ++i) {
        state.counters["analysis_peak_" + std::to_string(i + 1) + "_MiB"] = analysisPeaks[i];
    }
    BenchSupport::reportPeakMemory(state);
}

void sixStepsClassic(benchmark::State& state)
{
    runSixSteps(state, chamberConfig());
}

void sixStepsNetwork(benchmark::State& state)
{
    const std::size_t configured = chamberConfig().channels.size();
    if (configured < static_cast<std::size_t>(networkChannels)) {
        const std::string message = "skipped: the network takes " + std::to_string(networkChannels) +
                                    " channels, the configuration has " + std::to_string(configured);
        std::cerr << "sixStepsNetwork " << message << '\n';
        state.SkipWithError(message.c_str());
        return;
    }
    static QTemporaryDir folder;
    const QString networks = folder.filePath(QStringLiteral("NeuralNetworks"));
    QDir().mkpath(networks);
    DropletModel::ModelOptions model = DropletModel::ModelOptions::linear(networkChannels, 32, 32, 0.0, 5.0);
    model.convChannels = {8, 16};
    DropletModel::writeDropletModel((networks + QStringLiteral("/droplets.onnx")).toStdString(), model);
    LibOrvid::Analysis::Config config = chamberConfig();
    config.m_identification_neural_network = "droplets.onnx";
    runSixSteps(state, config, networks.toStdWString());
}

} // namespace

BENCHMARK(sixStepsClassic)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);
BENCHMARK(sixStepsNetwork)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // What the benchmark library leaves: the chamber to analyse and its configuration.
    if (argc > 3 || (argc > 1 && std::string(argv[1]).rfind("--", 0) == 0)) {
        std::cerr << "usage: sixsteps [benchmark options] [<channel image> [<config.yaml>]]\n";
        return 2;
    }
    if (argc > 1) {
        chamberSource().image = std::filesystem::u8path(argv[1]);
        if (LibOrvid::Analysis::listChannelImages(*chamberSource().image).empty()) {
            std::cerr << "No channel image found at " << argv[1] << '\n';
            return 1;
        }
    }
    std::error_code ignored;
    if (argc > 2) {
        chamberSource().config = argv[2];
        if (!std::filesystem::is_regular_file(std::filesystem::u8path(argv[2]), ignored)) {
            std::cerr << "No configuration file " << argv[2] << '\n';
            return 1;
        }
    } else if (argc > 1) {
        const auto beside = chamberSource().image->parent_path() / "config.yaml";
        if (std::filesystem::is_regular_file(beside, ignored)) {
            chamberSource().config = beside.u8string();
            std::cerr << "Configuration: " << chamberSource().config << '\n';
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return chamberSource().failed ? 1 : 0;
}
