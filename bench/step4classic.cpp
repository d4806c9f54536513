// Step 4, classic droplet identification, on a full-size three-channel generated chamber
// (steps 1 to 3 run once beforehand): time and peak memory. Beside it the boundary map's
// erosion, the step's largest morphology, once as the general grey-level erosion and once as
// the linear-time binary erosion that the step uses (both give the same pixels).

#include "benchsupport/PeakMemory.h"
#include "chambergen/ChamberGenerator.h"
#include "imageprocessing/ImageOperations.h"
#include "liborvid/analysis/chipmasks/MaskGenerator.h"
#include "liborvid/analysis/steps/FindChamberPosition.h"
#include "liborvid/analysis/steps/ImagePreTreatment.h"
#include "liborvid/analysis/steps/MaximaDetection.h"
#include "liborvid/analysis/steps/dropletidentification/BinaryMorphology.h"
#include "liborvid/analysis/steps/dropletidentification/DropletIdentification.h"
#include "libutils/Rounding.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>

using namespace Vostra;
using namespace Vostra::LibOrvid::Analysis;

namespace {

// A chamber after steps 1 to 3, ready for step 4.
struct Prepared {
    ChamberGen::GeneratedChamber generated = ChamberGen::generateChamber(ChamberGen::fullSizeChamber(3));
    Config config = ChamberGen::configFor(generated.spec);
    ChipAllChannels chip = ChamberGen::chipOf(generated);
    ChamberLocatorResult located;
    LibUtils::SizePoint origin;
    std::vector<LibImageProcessing::Feature> features;

    Prepared()
    {
        std::wostringstream log;
        QualityCriteria quality;
        const auto registry = Masks::makeMaskGeneratorRegistry();
        Steps::FindChamberPosition locate(log, registry, quality);
        located = locate.run(chip.image(config.m_reference_channel), config, chip.chamberName());
        Steps::ImagePreTreatment pretreat(log, quality, config);
        const auto [threshold, cropOrigin] = pretreat.run(chip, located);
        origin = cropOrigin;
        Steps::MaximaDetection maxima(log);
        features = maxima.run(chip, threshold, config);
    }
};

const Prepared& prepared()
{
    static const Prepared instance;
    return instance;
}

void step4Classic(benchmark::State& state)
{
    const Prepared& p = prepared();
    std::size_t valid = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto features = p.features;
        std::wostringstream log;
        QualityCriteria quality;
        state.ResumeTiming();
        Steps::DropletIdentification step(log, p.config, quality, std::move(features));
        const DropletContainer_t droplets = step.run(p.located, p.chip, p.origin);
        valid = static_cast<std::size_t>(quality.get(p.config.m_reference_channel, L"qc_total_drop_number"));
        benchmark::DoNotOptimize(droplets.data());
    }
    BenchSupport::reportPeakMemory(state);
    state.counters["features"] = static_cast<double>(p.features.size());
    state.counters["valid"] = static_cast<double>(valid);
    state.counters["truth"] = static_cast<double>(p.generated.truth.droplets.size());
}

// The presence map of the generated chamber's droplets and the boundary erosion radius, as
// the step computes them with the default configuration.
struct Presence {
    LibImageProcessing::Image map;
    std::size_t radius = 0;

    Presence()
    {
        const Prepared& p = prepared();
        std::wostringstream log;
        QualityCriteria quality;
        auto features = p.features;
        Steps::DropletIdentification step(log, p.config, quality, std::move(features));
        step.checkShapes(p.chip.images.at(p.config.m_reference_channel).size());
        step.prepareMaps(p.located, p.origin, p.chip);
        map = step.presenceMap(LibImageProcessing::Image());
        const double d = p.config.m_drop_diameter / p.config.m_resolution;
        const double k = std::ceil(3.0 * d / 5.0 * 0.5);
        radius = LibUtils::roundToSize(p.config.m_boundary_erosion_drop_nb * d + k + 1.0);
    }
};

const Presence& presence()
{
    static const Presence instance;
    return instance;
}

void boundaryErosionGreyLevel(benchmark::State& state)
{
    const Presence& p = presence();
    for (auto _ : state) {
        benchmark::DoNotOptimize(LibImageProcessing::erode(p.map, p.radius));
    }
    BenchSupport::reportPeakMemory(state);
    state.counters["radius"] = static_cast<double>(p.radius);
    state.counters["pixels"] = static_cast<double>(p.map.width() * p.map.height());
}

void boundaryErosionBinary(benchmark::State& state)
{
    const Presence& p = presence();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Steps::erodeBinary(p.map, p.radius));
    }
    BenchSupport::reportPeakMemory(state);
    state.counters["radius"] = static_cast<double>(p.radius);
    state.counters["pixels"] = static_cast<double>(p.map.width() * p.map.height());
}

} // namespace

BENCHMARK(step4Classic)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(boundaryErosionGreyLevel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(boundaryErosionBinary)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
