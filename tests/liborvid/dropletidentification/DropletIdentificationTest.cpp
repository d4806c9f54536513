#include "SyntheticDroplets.h"

#include "liborvid/analysis/DropletStatus.h"
#include "liborvid/analysis/steps/dropletidentification/ClassicKernels.h"
#include "liborvid/analysis/steps/dropletidentification/DropletIdentification.h"
#include "liborvid/analysis/steps/dropletidentification/ProfileMeasures.h"

#include "imageprocessing/ImageOperations.h"
#include "libutils/Rounding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>

namespace {

using namespace DropletTesting;
using Vostra::LibOrvid::Analysis::DropletContainer_t;
using Vostra::LibOrvid::Analysis::DropletStatus;
using Vostra::LibOrvid::Analysis::QualityCriteria;
using Vostra::LibOrvid::Analysis::statusCode;
using Vostra::LibOrvid::Analysis::Steps::DropletIdentification;
namespace Steps = Vostra::LibOrvid::Analysis::Steps;

std::int32_t code(DropletStatus status)
{
    return statusCode(status);
}

// Defaults, with channel 0 configured and channel 1 the reference, and the boundary
// removal off so that the few droplets of a small chamber are not all at the array's edge.
Config smallChamberConfig()
{
    Config config;
    config.m_remove_zephral_boundary = false;
    config.m_remove_pillars_boundary = false;
    return config;
}

struct StepResult {
    DropletContainer_t droplets;
    QualityCriteria quality;
};

StepResult runOn(const SyntheticChamber& chamber, const Config& config)
{
    std::wostringstream log;
    StepResult result;
    auto features = chamber.features;
    DropletIdentification step(log, config, result.quality, std::move(features));
    result.droplets = step.run(chamber.located, chamber.chip(), chamber.cropOrigin);
    return result;
}

// A droplet of the given centre in the run's result; the test fails when there is none.
const Vostra::LibOrvid::Analysis::Droplet& dropletAt(const StepResult& run, const SizePoint& centre)
{
    for (const auto& droplet : run.droplets) {
        if (droplet.center() == centre) {
            return droplet;
        }
    }
    ADD_FAILURE() << "no droplet at " << centre.x() << ", " << centre.y();
    static const Vostra::LibOrvid::Analysis::Droplet none;
    return none;
}

TEST(DropletIdentification, ConstructionTurnsEveryFeatureIntoAValidDroplet)
{
    std::wostringstream log;
    QualityCriteria quality;
    std::vector<Feature> features{discFeature({30, 30}, 8), discFeature({60, 30}, 8)};
    DropletIdentification step(log, Config{}, quality, std::move(features));
    EXPECT_TRUE(features.empty());
    ASSERT_EQ(step.droplets.size(), 2U);
    EXPECT_EQ(step.droplets[1].center(), (SizePoint{60, 30}));
    for (const auto& droplet : step.droplets) {
        EXPECT_EQ(droplet.status, code(DropletStatus::Valid));
        EXPECT_TRUE(droplet.fluorescence.empty());
        EXPECT_TRUE(droplet.classes.empty());
    }
    EXPECT_EQ(step.number, 4U);
    EXPECT_EQ(step.name, L"Droplet identification");
    EXPECT_EQ(step.maps->chamberSize, (SizePoint{0, 0}));
}

TEST(DropletIdentification, ShapeTestRemovesBorderObjectsAndGradesTheOthers)
{
    struct Case {
        const char* what;
        Feature feature;
        std::function<void(Config&)> configure;
        int expected; // -1: removed
    };
    const SizePoint size{200, 160};
    std::vector<Case> cases;
    cases.push_back({"within the border margin (x = 19)", discFeature({19, 80}, 8), [](Config&) {}, -1});
    cases.push_back(
        {"just beyond the margin (x = 20)", discFeature({20, 80}, 8), [](Config&) {}, code(DropletStatus::Valid)});
    cases.push_back({"at the far margin (x = width - 19)", discFeature({181, 80}, 8), [](Config&) {}, -1});
    cases.push_back({"a disc", discFeature({100, 80}, 8), [](Config&) {}, code(DropletStatus::Valid)});
    cases.push_back({"not round enough", featureOf(discPixels({100, 80}, 8), 16, 16),
                     [](Config& c) { c.m_min_circularity = 1.5; }, code(DropletStatus::Excluded)});
    cases.push_back(
        {"elongated", featureOf(discPixels({100, 80}, 8), 10, 18), [](Config&) {}, code(DropletStatus::Excluded)});
    cases.push_back({"diameter exactly the maximum", featureOf(discPixels({100, 80}, 8), 25, 25), [](Config&) {},
                     code(DropletStatus::Excluded)});
    cases.push_back({"diameter exactly the minimum", featureOf(discPixels({100, 80}, 8), 10, 10), [](Config&) {},
                     code(DropletStatus::Excluded)});
    cases.push_back({"area at the lower bound", discFeature({100, 80}, 8),
                     [](Config& c) {
                         c.m_drop_area_min = static_cast<double>(discPixels({100, 80}, 8).size());
                     },
                     code(DropletStatus::Excluded)});
    cases.push_back({"area at the upper bound", discFeature({100, 80}, 8),
                     [](Config& c) {
                         c.m_drop_area_max = static_cast<double>(discPixels({100, 80}, 8).size());
                     },
                     code(DropletStatus::Excluded)});
    cases.push_back({"inside the chamber margin", discFeature({30, 80}, 8), [](Config& c) { c.m_chamber_margin = 30; },
                     code(DropletStatus::Excluded)});

    // Objects failing the test by their size: 50000 pixels are an artefact, 50001 undetermined.
    std::vector<SizePoint> many(50000, SizePoint{100, 80});
    cases.push_back(
        {"failing with 50000 pixels", featureOf(many, 40, 40), [](Config&) {}, code(DropletStatus::Excluded)});
    many.push_back({100, 80});
    cases.push_back(
        {"failing with 50001 pixels", featureOf(many, 40, 40), [](Config&) {}, code(DropletStatus::Undetermined)});

    for (auto& c : cases) {
        Config config;
        c.configure(config);
        std::wostringstream log;
        QualityCriteria quality;
        std::vector<Feature> features{c.feature};
        DropletIdentification step(log, config, quality, std::move(features));
        step.checkShapes(size);
        if (c.expected < 0) {
            EXPECT_TRUE(step.droplets.empty()) << c.what;
        } else {
            ASSERT_EQ(step.droplets.size(), 1U) << c.what;
            EXPECT_EQ(step.droplets[0].status, c.expected) << c.what;
        }
    }
}

TEST(DropletIdentification, FluorescenceIsMeasuredInEveryAnalysedChannel)
{
    Config config = smallChamberConfig();
    config.channels.emplace(3, Vostra::LibOrvid::Analysis::ChannelConfig("ROX"));
    SyntheticChamber chamber(config, {200, 160}, {0, 1, 3});
    chamber.add({{100, 80}, {{0, 0.25F}, {1, 0.5F}, {3, 0.125F}}});
    const StepResult run = runOn(chamber, config);
    ASSERT_EQ(run.droplets.size(), 1U);
    const auto& droplet = run.droplets[0];
    EXPECT_EQ(droplet.fluorescence.size(), 3U);
    EXPECT_DOUBLE_EQ(droplet.channelFluorescence(0), 65535.0 * 0.25F);
    EXPECT_DOUBLE_EQ(droplet.channelFluorescence(1), 65535.0 * 0.5F);
    EXPECT_DOUBLE_EQ(droplet.channelFluorescence(3), 65535.0 * 0.125F);
}

// One droplet among neighbours, each case changing the configuration (and perhaps the
// chamber) so that some checks fail: the status is that of the last failing check.
TEST(DropletIdentification, TheLastFailingCheckGivesTheStatus)
{
    const SizePoint probe{100, 80};
    struct Case {
        const char* what;
        std::function<void(Config&)> configure;
        std::function<void(SyntheticChamber&)> alter;
        std::int32_t expected;
    };
    const auto none = [](SyntheticChamber&) {};
    const auto tinyFluoMax = [](Config& c) { c.channels.at(0).m_drop_fluo_max = 100.0; };
    const std::vector<Case> cases{
        {"no check fails", [](Config&) {}, none, code(DropletStatus::Valid)},
        {"fluorescence out of range", tinyFluoMax, none, code(DropletStatus::FluorescenceOutOfRange)},
        {"below the lower fluorescence bound", [](Config& c) { c.channels.at(0).m_drop_fluo_min = 60000.0; }, none,
         code(DropletStatus::FluorescenceOutOfRange)},
        {"outside the mask, other checks skipped",
         [&](Config& c) {
             tinyFluoMax(c);
             c.m_internal_regularity_threshold = -1.0;
         },
         [&](SyntheticChamber& ch) { ch.located.croppedChamberMask.set(probe, 0.0F); }, code(DropletStatus::Excluded)},
        {"range, then density too low",
         [&](Config& c) {
             tinyFluoMax(c);
             c.m_min_drop_density = 10.0;
         },
         none, code(DropletStatus::DensityTooLow)},
        {"density too low, then too high",
         [](Config& c) {
             c.m_min_drop_density = 10.0;
             c.m_max_drop_density = -1.0;
         },
         none, code(DropletStatus::DensityTooHigh)},
        {"density too low, then on the array's edge (a lone droplet)",
         [](Config& c) {
             c.m_min_drop_density = 10.0;
             c.m_remove_zephral_boundary = true;
         },
         [&](SyntheticChamber& ch) {
             ch.features.erase(std::remove_if(ch.features.begin(), ch.features.end(),
                                              [&](const Feature& f) { return f.center() != probe; }),
                               ch.features.end());
         },
         code(DropletStatus::OnBoundary)},
        {"internal irregularity", [](Config& c) { c.m_internal_regularity_threshold = -1.0; }, none,
         code(DropletStatus::InternalIrregularity)},
        {"internal, then external irregularity",
         [](Config& c) {
             c.m_internal_regularity_threshold = -1.0;
             c.m_external_regularity_threshold = -1.0;
         },
         none, code(DropletStatus::ExternalIrregularity)},
        {"atypical", [](Config& c) { c.m_max_drop_atypicity = -1.0; }, none, code(DropletStatus::Atypical)},
        {"atypical, then abnormal region",
         [](Config& c) {
             c.m_max_drop_atypicity = -1.0;
             c.m_max_region_abnormality = -1.0;
         },
         none, code(DropletStatus::AbnormalRegion)},
        {"abnormal region, then coalescence",
         [](Config& c) {
             c.m_max_region_abnormality = -1.0;
             c.m_coalescences_removal_radius = 3.0;
             c.m_coalescences_max_inside_threshold = 100.0;
         },
         none, code(DropletStatus::Coalescence)},
        {"coalescence, then internal irregularity",
         [](Config& c) {
             c.m_coalescences_removal_radius = 3.0;
             c.m_coalescences_max_inside_threshold = 100.0;
             c.m_internal_regularity_threshold = -1.0;
         },
         none, code(DropletStatus::InternalIrregularity)},
        {"external irregularity, then symmetry error",
         [](Config& c) {
             c.m_external_regularity_threshold = -1.0;
             c.m_max_symmetry_error = -1.0;
         },
         none, code(DropletStatus::SymmetryError)},
        {"symmetry error, then dome error",
         [](Config& c) {
             c.m_max_symmetry_error = -1.0;
             c.m_max_dome_error = -1.0;
         },
         none, code(DropletStatus::DomeError)},
        {"dome error, then oil",
         [](Config& c) {
             c.m_max_dome_error = -1.0;
             c.m_oil_min_threshold = -1.0;
         },
         none, code(DropletStatus::Oil)},
        {"rejected, then too few valid droplets around",
         [](Config& c) {
             c.m_internal_regularity_threshold = -1.0;
             c.m_min_post_analysis_density = 10.0;
         },
         none, code(DropletStatus::PostAnalysisDensityTooLow)},
        {"saturated and removed", [](Config&) {},
         [&](SyntheticChamber& ch) {
             ch.images.at(0).at<float>(static_cast<int>(probe.y()), static_cast<int>(probe.x()) + 3) = 1.0F;
         },
         code(DropletStatus::Saturated)},
        {"saturated, then density too low", [](Config& c) { c.m_min_drop_density = 10.0; },
         [&](SyntheticChamber& ch) {
             ch.images.at(1).at<float>(static_cast<int>(probe.y()), static_cast<int>(probe.x())) = 1.0F;
         },
         code(DropletStatus::DensityTooLow)},
        {"saturated but kept", [](Config& c) { c.m_saturation_removal = false; },
         [&](SyntheticChamber& ch) {
             ch.images.at(0).at<float>(static_cast<int>(probe.y()), static_cast<int>(probe.x())) = 1.0F;
         },
         code(DropletStatus::Valid)},
    };

    for (const auto& c : cases) {
        Config config = smallChamberConfig();
        c.configure(config);
        SyntheticChamber chamber(config, {200, 160}, {0, 1});
        addArray(chamber, {62, 47}, {140, 115}, 19.0, SyntheticDroplet{{0, 0}, {{0, 0.3F}, {1, 0.35F}}});
        ASSERT_EQ(chamber.features.size(), 23U);
        c.alter(chamber);
        const StepResult run = runOn(chamber, config);
        EXPECT_EQ(dropletAt(run, probe).status, c.expected) << c.what;
    }
}

TEST(DropletIdentification, ArtefactsRejectTheirNeighboursOnlyWhenDilated)
{
    for (const double dilatation : {0.0, 1.0}) {
        Config config = smallChamberConfig();
        config.m_artefact_dilatation_drop_nb = dilatation;
        SyntheticChamber chamber(config, {200, 160}, {0, 1});
        chamber.add({{80, 80}, {}});
        chamber.add({{140, 80}, {}});
        // An elongated speck 15 pixels from the first droplet's centre.
        chamber.features.push_back(featureOf(discPixels({95, 80}, 3), 2, 14));
        const StepResult run = runOn(chamber, config);
        EXPECT_EQ(dropletAt(run, {95, 80}).status, code(DropletStatus::Excluded));
        EXPECT_EQ(dropletAt(run, {80, 80}).status,
                  dilatation > 0.0 ? code(DropletStatus::NearArtefact) : code(DropletStatus::Valid));
        EXPECT_EQ(dropletAt(run, {140, 80}).status, code(DropletStatus::Valid));
    }
}

TEST(DropletIdentification, QualityValuesAreStoredUnderTheReferenceChannel)
{
    for (const bool removal : {true, false}) {
        Config config = smallChamberConfig();
        config.m_saturation_removal = removal;
        SyntheticChamber chamber(config, {200, 160}, {0, 1});
        chamber.add({{60, 60}, {}});
        chamber.add({{100, 60}, {{0, 1.0F}}}); // saturated in channel 0
        chamber.add({{140, 60}, {}});
        chamber.add({{100, 100}, {{1, 1.0F}}}); // saturated in the reference channel
        // A saturated pixel that no droplet covers saturates none.
        chamber.images.at(0).at<float>(150, 20) = 1.0F;
        const StepResult run = runOn(chamber, config);
        const auto& values = run.quality.values();
        ASSERT_EQ(values.size(), 1U);
        ASSERT_EQ(values.count(1), 1U);
        EXPECT_EQ(run.quality.get(1, L"qc_saturated_drop_number"), 2.0);
        EXPECT_EQ(run.quality.get(1, L"qc_total_drop_number"), removal ? 2.0 : 4.0);
        EXPECT_GT(run.quality.get(1, L"qc_focus"), 0.0);
        EXPECT_EQ(dropletAt(run, {100, 60}).status,
                  removal ? code(DropletStatus::Saturated) : code(DropletStatus::Valid));
    }
}

TEST(DropletIdentification, NormalisedFocusOnlyWeighsThePixelsWhereDropletsAre)
{
    Config config = smallChamberConfig();
    SyntheticChamber chamber(config, {200, 160}, {0, 1});
    addArray(chamber, {62, 47}, {140, 115}, 19.0, SyntheticDroplet{{0, 0}, {{0, 0.3F}, {1, 0.35F}}});
    // Sharp noise far from the droplets raises the focus of the whole image only.
    cv::RNG rng(3);
    cv::Mat corner = chamber.images.at(1)(cv::Rect(0, 0, 30, 30));
    rng.fill(corner, cv::RNG::UNIFORM, 0.0, 0.8);
    const double plain = runOn(chamber, config).quality.get(1, L"qc_focus");
    config.m_normalized_focus = true;
    config.m_min_drop_density = 0.3;
    const double normalised = runOn(chamber, config).quality.get(1, L"qc_focus");
    EXPECT_GT(plain, 0.0);
    EXPECT_GT(normalised, 0.0);
    EXPECT_LT(normalised, plain);
}

const Vostra::LibOrvid::Analysis::Droplet& nearestTo(const DropletContainer_t& droplets, const SizePoint& p)
{
    const Vostra::LibOrvid::Analysis::Droplet* best = &droplets.front();
    double bestDistance = 1e18;
    for (const auto& d : droplets) {
        const double dx = static_cast<double>(d.center().x()) - static_cast<double>(p.x());
        const double dy = static_cast<double>(d.center().y()) - static_cast<double>(p.y());
        if (dx * dx + dy * dy < bestDistance) {
            bestDistance = dx * dx + dy * dy;
            best = &d;
        }
    }
    return *best;
}

// With only the array flag the pillar discs count as allowed; with only the pillar flag
// the discs outside the eroded presence count as excluded; with both the eroded presence
// alone decides. The pillar centre is given in full-image pixels.
TEST(DropletIdentification, BoundaryFlagsRemoveTheArrayEdgeAndThePillars)
{
    struct Case {
        bool array;
        bool pillars;
        std::int32_t edgeOnPillar;
        std::int32_t edge;
        std::int32_t inner;
    };
    const auto valid = code(DropletStatus::Valid);
    const auto boundary = code(DropletStatus::OnBoundary);
    const std::vector<Case> cases{{false, false, valid, valid, valid},
                                  {true, false, valid, boundary, valid},
                                  {false, true, boundary, valid, valid},
                                  {true, true, boundary, boundary, valid}};
    for (const auto& c : cases) {
        Config config = smallChamberConfig();
        config.m_remove_zephral_boundary = c.array;
        config.m_remove_pillars_boundary = c.pillars;
        SyntheticChamber chamber(config, {400, 300}, {0, 1});
        addArray(chamber, {40, 40}, {360, 260}, 19.0, SyntheticDroplet{});
        DropletContainer_t candidates;
        for (const auto& f : chamber.features) {
            candidates.emplace_back(f, 1, std::map<std::size_t, double>{},
                                    std::map<std::size_t, Vostra::LibOrvid::Class>{});
        }
        const SizePoint pillar = nearestTo(candidates, {40, 150}).center();
        const SizePoint edge = nearestTo(candidates, {40, 60}).center();
        const SizePoint inner = nearestTo(candidates, {250, 150}).center();
        // A disc of radius 2 x 6 covers the edge droplet under the pillar.
        chamber.located.pillarRadius = 6;
        chamber.located.pillarCentres = {{pillar.x() + chamber.cropOrigin.x(), pillar.y() + chamber.cropOrigin.y()}};
        const StepResult run = runOn(chamber, config);
        EXPECT_EQ(dropletAt(run, pillar).status, c.edgeOnPillar) << c.array << c.pillars;
        EXPECT_EQ(dropletAt(run, edge).status, c.edge) << c.array << c.pillars;
        EXPECT_EQ(dropletAt(run, inner).status, c.inner) << c.array << c.pillars;
    }
}

// The step erodes its presence map with the linear-time binary erosion and dilates its
// artefacts likewise; on the maps of a real run both give the grey-level operations' pixels.
TEST(DropletIdentification, BoundaryAndArtefactMapsEqualTheEllipticMorphology)
{
    Config config;
    config.m_artefact_dilatation_drop_nb = 1.5;
    SyntheticChamber chamber(config, {400, 300}, {0, 1});
    addArray(chamber, {40, 40}, {360, 260}, 19.0, SyntheticDroplet{});
    chamber.features.erase(chamber.features.begin() + 40, chamber.features.begin() + 47); // a gap
    chamber.features.push_back(featureOf(discPixels({200, 150}, 3), 2, 14));              // an artefact
    std::wostringstream log;
    QualityCriteria quality;
    auto features = chamber.features;
    DropletIdentification step(log, config, quality, std::move(features));
    const auto chip = chamber.chip();
    step.checkShapes(chamber.size);
    step.prepareMaps(chamber.located, chamber.cropOrigin, chip);

    const double d = config.m_drop_diameter / config.m_resolution;
    const double k = std::ceil(3.0 * d / 5.0 * 0.5);
    const auto erosion = Vostra::LibUtils::roundToSize(config.m_boundary_erosion_drop_nb * d + k + 1.0);
    const Image presence = step.presenceMap(Image());
    const Image expectedBoundary = Vostra::LibImageProcessing::erode(presence, erosion);
    // The check keeps one bit a pixel: where the boundary map is below one half.
    const auto& outside = step.maps->outsideBoundary;
    ASSERT_EQ(outside.width(), expectedBoundary.width());
    ASSERT_EQ(outside.height(), expectedBoundary.height());
    int differing = 0;
    int allowed = 0;
    for (std::size_t y = 0; y < outside.height(); ++y) {
        for (std::size_t x = 0; x < outside.width(); ++x) {
            differing += outside(x, y) != (expectedBoundary.at({x, y}) < 0.5) ? 1 : 0;
            allowed += outside(x, y) ? 0 : 1;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(allowed, 0);
    EXPECT_LT(allowed, cv::countNonZero(presence.mat()));

    Image artefacts = Image::filled(chamber.size, 0.0);
    for (const auto& droplet : step.droplets) {
        if (droplet.status == code(DropletStatus::Excluded)) {
            for (const auto& p : droplet.pixels) {
                artefacts.set(p, 1.0F);
            }
        }
    }
    const Image expectedArtefacts =
        Vostra::LibImageProcessing::dilate(artefacts, Vostra::LibUtils::roundToSize(1.5 * d));
    EXPECT_EQ(cv::norm(step.maps->artefacts.mat(), expectedArtefacts.mat(), cv::NORM_INF), 0.0);
    EXPECT_GT(cv::countNonZero(step.maps->artefacts.mat()), 0);
}

TEST(SignalImage, IsTheMeanOfTheAnalysedChannelsSizedFromTheReference)
{
    Config config;
    config.channels.clear();
    config.channels.emplace(2, Vostra::LibOrvid::Analysis::ChannelConfig("HEX")); // no channel 0
    ChipAllChannels chip;
    chip.images.emplace(1, Image::filled({6, 4}, 0.2));
    chip.images.emplace(2, Image::filled({6, 4}, 0.4));
    const Image mean = Steps::signalImage(chip, config);
    EXPECT_EQ(mean.size(), (SizePoint{6, 4}));
    EXPECT_NEAR(mean.at({3, 2}), 0.3, 1e-7);
    config.m_signal_channel_inclusion = false;
    EXPECT_NEAR(Steps::signalImage(chip, config).at({3, 2}), 0.2, 1e-7);
}

TEST(ProfileMeasures, DoNotDependOnWhichNeighbourWasMeasuredFirst)
{
    Config config;
    SyntheticChamber chamber(config, {200, 160}, {1});
    chamber.add({{90, 80}, {{1, 0.4F}}, 9.0});
    chamber.add({{99, 80}, {{1, 0.6F}}, 9.0}); // overlaps the first one's patch and ring
    const Image signal(chamber.images.at(1).clone());
    const Steps::ProfileContext context{signal, config};
    const double d = config.m_drop_diameter / config.m_resolution;
    const Image kernel = Steps::domeKernel(d / 4.0);
    const auto first = Steps::profileMeasures(context, chamber.features[0], kernel, d / 4.0, d / 3.0);
    const auto second = Steps::profileMeasures(context, chamber.features[1], kernel, d / 4.0, d / 3.0);
    const auto firstAgain = Steps::profileMeasures(context, chamber.features[0], kernel, d / 4.0, d / 3.0);
    EXPECT_EQ(first.symmetry, firstAgain.symmetry);
    EXPECT_EQ(first.dome, firstAgain.dome);
    EXPECT_GT(first.symmetry, 0.1); // its ring reaches into the brighter neighbour
    // Nothing in its ring is brighter than its centre; the ring is read on the scale of
    // 65536, the median on that of 65535, which leaves a trace on a flat droplet.
    EXPECT_LT(second.symmetry, 1e-4);
    EXPECT_EQ(cv::norm(signal.mat(), chamber.images.at(1), cv::NORM_INF), 0.0);
}

} // namespace
