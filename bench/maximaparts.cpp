// The parts of step 3 (maxima detection) one by one, on the segmentation input of a full-size
// three-channel generated chamber: the inverted grey image, the median, the regional minima,
// the flood with lines, the two gradient magnitudes, the two basin floods and the features.
// Each part runs on the very input the step gives it, prepared once, so that its own time
// shows apart from the others'; a full run of the step stands beside them. Prints the time of
// each part and the process' peak memory. Run it on one core (`taskset -c 0`) for the figures
// of one core, on more for the parts that work side by side.

#include "benchsupport/PeakMemory.h"
#include "chambergen/ChamberGenerator.h"
#include "imageprocessing/ImageOperations.h"
#include "liborvid/analysis/maxima/BasinFlooding.h"
#include "liborvid/analysis/maxima/FeatureConstruction.h"
#include "liborvid/analysis/maxima/GradientMagnitude.h"
#include "liborvid/analysis/maxima/GreyMedian.h"
#include "liborvid/analysis/maxima/InvertedGrey.h"
#include "liborvid/analysis/maxima/MarkerFlooding.h"
#include "liborvid/analysis/maxima/RegionalMinima.h"
#include "liborvid/analysis/steps/FindChamberPosition.h"
#include "liborvid/analysis/steps/ImagePreTreatment.h"
#include "liborvid/analysis/steps/MaximaDetection.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>
#include <vector>

using namespace Vostra;
using namespace Vostra::LibOrvid::Analysis;

namespace {

using Grey = std::vector<std::uint8_t>;
using Labels = std::vector<std::uint32_t>;

// The chamber after steps 1 and 2, and every intermediate image of the segmentation.
struct Segmentation {
    ChamberGen::GeneratedChamber generated = ChamberGen::generateChamber(ChamberGen::fullSizeChamber(3));
    Config config = ChamberGen::configFor(generated.spec);
    Masks::MaskGeneratorRegistry registry = Masks::makeMaskGeneratorRegistry();
    ChipAllChannels chip = ChamberGen::chipOf(generated);
    double threshold = 0.0;
    LibImageProcessing::Image input;
    std::size_t width = 0;
    std::size_t height = 0;
    Grey inverted;
    Grey median;
    Labels minima;
    std::uint32_t background = 0;
    Labels basins;
    Labels markers; // the minima, and the background on the lines
    Grey gradient;
    Grey gradientOfGradient;
    Labels zones;

    Segmentation()
    {
        QualityCriteria quality;
        std::wostringstream log;
        ChamberLocatorResult located = Steps::FindChamberPosition(log, registry, quality)
                                           .run(chip.image(config.m_reference_channel), config, chip.chamberName());
        threshold = Steps::ImagePreTreatment(log, quality, config).run(chip, located).first;
        input = LibImageProcessing::zeroBelow(chip.rawImage(config.m_reference_channel), threshold);
        width = input.width();
        height = input.height();
        const std::size_t count = width * height;
        inverted.resize(count);
        Maxima::invertedGreyLevels(input, inverted.data());
        median.resize(count);
        Maxima::greyMedian(inverted.data(), median.data(), width, height, config.m_segmentation_radius);
        minima.resize(count);
        background = Maxima::labelRegionalMinima(median.data(), width, height, true, minima.data()) + 1;
        basins.resize(count);
        Maxima::MarkerFlooding().flood({inverted.data(), minima.data(), width, height}, {true, true}, basins.data());
        markers = minima;
        for (std::size_t i = 0; i < count; ++i) {
            markers[i] = basins[i] == 0 ? background : markers[i];
        }
        gradient.resize(count);
        Maxima::gradientMagnitude(inverted.data(), gradient.data(), width, height, config.m_segmentation_sigma);
        gradientOfGradient.resize(count);
        Maxima::gradientMagnitude(gradient.data(), gradientOfGradient.data(), width, height,
                                  config.m_segmentation_sigma);
        zones = markers;
        Maxima::floodZonesAndBackground(basinInput(), zones.data());
    }

    Maxima::BasinFloodingInput basinInput() const
    {
        return {basins.data(), gradient.data(), gradientOfGradient.data(), width, height, background, true};
    }
};

const Segmentation& segmentation()
{
    static const Segmentation instance;
    return instance;
}

void invertedGrey(benchmark::State& state)
{
    const Segmentation& s = segmentation();
    Grey out(s.inverted.size());
    for (auto _ : state) {
        Maxima::invertedGreyLevels(s.input, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    BenchSupport::reportPeakMemory(state);
}

void greyMedian(benchmark::State& state)
{
    const Segmentation& s = segmentation();
    Grey out(s.inverted.size());
    for (auto _ : state) {
        Maxima::greyMedian(s.inverted.data(), out.data(), s.width, s.height, s.config.m_segmentation_radius);
        benchmark::DoNotOptimize(out.data());
    }
    BenchSupport::reportPeakMemory(state);
}

void regionalMinima(benchmark::State& state)
{
    const Segmentation& s = segmentation();
    Labels out(s.inverted.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Maxima::labelRegionalMinima(s.median.data(), s.width, s.height, true, out.data()));
    }
    BenchSupport::reportPeakMemory(state);
    state.counters["minima"] = static_cast<double>(s.background - 1);
}

void floodWithLines(benchmark::State& state)
{
    const Segmentation& s = segmentation();
    Labels out(s.inverted.size());
    for (auto _ : state) {
        Maxima::MarkerFlooding().flood({s.inverted.data(), s.minima.data(), s.width, s.height}, {true, true},
                                       out.data());
        benchmark::DoNotOptimize(out.data());
    }
    BenchSupport::reportPeakMemory(state);
}

// The same flood on the calling thread alone, never split into parts below the top level.
void floodWithLinesUnsplit(benchmark::State& state)
{
    const Segmentation& s = segmentation();
    Labels out(s.inverted.size());
    const Maxima::FloodingOptions options{true, true, Maxima::FloodingOptions::Split::never};
    for (auto _ : state) {
        Maxima::MarkerFlooding().flood({s.inverted.data(), s.minima.data(), s.width, s.height}, options, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    BenchSupport::reportPeakMemory(state);
}

void gradientMagnitudes(benchmark::State& state)
{
    const Segmentation& s = segmentation();
    Grey first(s.inverted.size());
    Grey second(s.inverted.size());
    for (auto _ : state) {
        Maxima::gradientMagnitude(s.inverted.data(), first.data(), s.width, s.height, s.config.m_segmentation_sigma);
        Maxima::gradientMagnitude(first.data(), second.data(), s.width, s.height, s.config.m_segmentation_sigma);
        benchmark::DoNotOptimize(second.data());
    }
    BenchSupport::reportPeakMemory(state);
}

void basinFloods(benchmark::State& state)
{
    const Segmentation& s = segmentation();
    Labels labels;
    for (auto _ : state) {
        state.PauseTiming();
        labels = s.markers;
        state.ResumeTiming();
        Maxima::floodZonesAndBackground(s.basinInput(), labels.data());
        benchmark::DoNotOptimize(labels.data());
    }
    BenchSupport::reportPeakMemory(state);
}

void features(benchmark::State& state)
{
    const Segmentation& s = segmentation();
    std::size_t count = 0;
    for (auto _ : state) {
        count = Maxima::featuresFromLabels(s.zones.data(), s.width, s.height).size();
    }
    BenchSupport::reportPeakMemory(state);
    state.counters["zones"] = static_cast<double>(count);
}

void wholeStep(benchmark::State& state)
{
    Segmentation& s = const_cast<Segmentation&>(segmentation());
    std::wostringstream log;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Steps::MaximaDetection(log).run(s.chip, s.threshold, s.config).size());
    }
    BenchSupport::reportPeakMemory(state);
}

// The quickest of the repetitions: the figure least disturbed by other work on the machine.
double quickest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

} // namespace

BENCHMARK(invertedGrey)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ComputeStatistics("min", quickest)->DisplayAggregatesOnly(true);
BENCHMARK(greyMedian)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ComputeStatistics("min", quickest)->DisplayAggregatesOnly(true);
BENCHMARK(regionalMinima)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ComputeStatistics("min", quickest)->DisplayAggregatesOnly(true);
BENCHMARK(floodWithLines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ComputeStatistics("min", quickest)->DisplayAggregatesOnly(true);
BENCHMARK(floodWithLinesUnsplit)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ComputeStatistics("min", quickest)->DisplayAggregatesOnly(true);
BENCHMARK(gradientMagnitudes)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ComputeStatistics("min", quickest)->DisplayAggregatesOnly(true);
BENCHMARK(basinFloods)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ComputeStatistics("min", quickest)->DisplayAggregatesOnly(true);
BENCHMARK(features)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ComputeStatistics("min", quickest)->DisplayAggregatesOnly(true);
BENCHMARK(wholeStep)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ComputeStatistics("min", quickest)->DisplayAggregatesOnly(true);

BENCHMARK_MAIN();
