// The six analysis steps on a full-size generated chamber of three channels, run by the
// analysis runner as the application runs them: classic and network droplet
// identification. Reports the wall time of a run, the time of each step and the peak
// memory. For the one-core figure: taskset -c 0 build/bench/sixsteps
#include "benchsupport/PeakMemory.h"
#include "chambergen/ChamberGenerator.h"
#include "dropletmodel/DropletModel.h"
#include "liborvidqt/analysis/ZephralVexor.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <stdexcept>
#include <string>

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

struct Chamber {
    LibOrvid::Analysis::ChipAllChannels chip;
    LibOrvid::Analysis::Config config;
};

const Chamber& fullSizeChamber()
{
    static const Chamber chamber = [] {
        const ChamberGen::ChamberSpec spec = ChamberGen::fullSizeChamber(3);
        const ChamberGen::GeneratedChamber generated = ChamberGen::generateChamber(spec);
        Chamber made{{}, ChamberGen::configFor(spec)};
        const auto images = ChamberGen::analysisImages(generated);
        for (std::size_t channel = 0; channel < images.size(); ++channel) {
            made.chip.addChannelImage(ChamberGen::imagePath(spec, "/bench", channel), images[channel]);
        }
        return made;
    }();
    return chamber;
}

// Runs one analysis and adds the time of each step (from its announcement to the next) to `steps`.
void analyse(LibOrvidQt::ZephralVexor& runner, const LibOrvid::Analysis::ChipAllChannels& chip,
             std::array<double, 6>& steps)
{
    std::array<Clock::time_point, 7> marks;
    std::size_t step = 0;
    QEventLoop loop;
    bool failed = false;
    const auto announced = QObject::connect(
        &runner, &LibOrvidQt::ZephralVexor::newStep, &runner,
        [&](double fraction, const QString&) {
            marks.at(static_cast<std::size_t>(fraction * 7.0 + 0.5) - 1) = Clock::now();
            ++step;
        },
        Qt::DirectConnection);
    const auto finished = QObject::connect(&runner, &LibOrvidQt::ZephralVexor::done, &loop, [&] {
        marks[6] = Clock::now();
        loop.quit();
    });
    const auto stopped = QObject::connect(&runner, &LibOrvidQt::ZephralVexor::error, &loop, [&] {
        failed = true;
        loop.quit();
    });
    runner.run(chip);
    loop.exec();
    QObject::disconnect(announced);
    QObject::disconnect(finished);
    QObject::disconnect(stopped);
    if (failed || step != 6) {
        throw std::runtime_error("the analysis failed");
    }
    for (std::size_t i = 0; i < 6; ++i) {
        steps[i] += std::chrono::duration<double>(marks[i + 1] - marks[i]).count();
    }
}

void runSixSteps(benchmark::State& state, const LibOrvid::Analysis::Config& config,
                 const std::wstring& networkFolder = {})
{
    application();
    const Chamber& chamber = fullSizeChamber();
    LibOrvidQt::ZephralVexor runner(nullptr, config);
    if (!networkFolder.empty()) {
        runner.setNeuralNetworksFolder(networkFolder);
    }
    std::array<double, 6> steps{};
    for (auto _ : state) {
        state.PauseTiming();
        LibOrvid::Analysis::ChipAllChannels chip = chamber.chip; // the steps change the images
        runner.reset(config);
        state.ResumeTiming();
        analyse(runner, chip, steps);
    }
    const auto iterations = static_cast<double>(state.iterations());
    const std::array<const char*, 6> names = {"1_chamber_s",        "2_pretreatment_s",   "3_maxima_s",
                                              "4_identification_s", "5_classification_s", "6_statistics_s"};
    for (std::size_t i = 0; i < 6; ++i) {
        state.counters[names[i]] = steps[i] / iterations;
    }
    state.counters["droplets"] = static_cast<double>(runner.validDroplets().size());
    BenchSupport::reportPeakMemory(state);
}

void sixStepsClassic(benchmark::State& state)
{
    runSixSteps(state, fullSizeChamber().config);
}

void sixStepsNetwork(benchmark::State& state)
{
    static QTemporaryDir folder;
    const QString networks = folder.filePath(QStringLiteral("NeuralNetworks"));
    QDir().mkpath(networks);
    DropletModel::ModelOptions model = DropletModel::ModelOptions::linear(3, 32, 32, 0.0, 5.0);
    model.convChannels = {8, 16};
    DropletModel::writeDropletModel((networks + QStringLiteral("/droplets.onnx")).toStdString(), model);
    LibOrvid::Analysis::Config config = fullSizeChamber().config;
    config.m_identification_neural_network = "droplets.onnx";
    runSixSteps(state, config, networks.toStdWString());
}

} // namespace

BENCHMARK(sixStepsClassic)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);
BENCHMARK(sixStepsNetwork)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

BENCHMARK_MAIN();
