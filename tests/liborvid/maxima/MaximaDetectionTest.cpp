#include "liborvid/analysis/steps/MaximaDetection.h"
#include "chambergen/ChamberGenerator.h"
#include "imageprocessing/ImageOperations.h"
#include "liborvid/analysis/maxima/ZoneSegmentation.h"
#include "liborvid/analysis/steps/FindChamberPosition.h"
#include "liborvid/analysis/steps/ImagePreTreatment.h"
#include "libutils/RuntimeError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <sstream>

using namespace Vostra;
using namespace Vostra::LibOrvid::Analysis;
using LibImageProcessing::Feature;
using LibImageProcessing::Image;
using LibUtils::SizePoint;

namespace {

struct Detected {
    std::vector<Feature> features;
    std::wstring log;
    double threshold = 0.0;
};

// A generated chamber after steps 1 and 2.
struct Pretreated {
    ChipAllChannels chip;
    double threshold = 0.0;
};

Pretreated pretreat(const ChamberGen::GeneratedChamber& chamber, const Config& config)
{
    Pretreated p{ChamberGen::chipOf(chamber), 0.0};
    const auto registry = Masks::makeMaskGeneratorRegistry();
    QualityCriteria quality;
    std::wostringstream log;
    Steps::FindChamberPosition step1(log, registry, quality);
    ChamberLocatorResult located = step1.run(p.chip.image(config.m_reference_channel), config, p.chip.chamberName());
    Steps::ImagePreTreatment step2(log, quality, config);
    p.threshold = step2.run(p.chip, located).first;
    return p;
}

Detected detectOn(Pretreated p, const Config& config)
{
    std::wostringstream log;
    Steps::MaximaDetection step3(log);
    Detected detected;
    detected.features = step3.run(p.chip, p.threshold, config);
    detected.log = log.str();
    detected.threshold = p.threshold;
    return detected;
}

// Steps 1 to 3 on a generated chamber.
Detected detect(const ChamberGen::GeneratedChamber& chamber, const Config& config)
{
    return detectOn(pretreat(chamber, config), config);
}

const Feature& largest(const std::vector<Feature>& features)
{
    return *std::max_element(features.begin(), features.end(),
                             [](const Feature& a, const Feature& b) { return a.area < b.area; });
}

// Two bright discs on a dark ground, 40 x 24.
Image twoDroplets()
{
    Image image = Image::filled({40, 24}, 0.0);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 40; ++x) {
            for (const auto& [cx, cy] : {std::pair{11.0, 12.0}, std::pair{28.0, 11.0}}) {
                const double r2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / 64.0;
                if (r2 < 1.0) {
                    image.set({static_cast<std::size_t>(x), static_cast<std::size_t>(y)},
                              static_cast<float>(0.5 * std::sqrt(1.0 - r2)));
                }
            }
        }
    }
    return image;
}

} // namespace

TEST(MaximaDetection, FindsOneZonePerDropletPlusTheBackgroundAndLogsThem)
{
    const auto chamber = ChamberGen::generateChamber(ChamberGen::smallChamber(1));
    const Detected detected = detect(chamber, ChamberGen::configFor(chamber.spec));
    ASSERT_EQ(detected.features.size(), chamber.truth.droplets.size() + 1);

    std::wostringstream expected;
    expected << L"otsu = " << detected.threshold << L"\n" << detected.features.size() << L" zones found\n";
    EXPECT_THAT(detected.log, ::testing::HasSubstr(expected.str()));
    EXPECT_THAT(detected.log, ::testing::HasSubstr(L"STEP 3 - Maxima detection"));

    // The background zone is the largest; every other zone is about one droplet.
    const double dropletArea = 3.14159 * 9.33 * 9.33;
    const Feature& background = largest(detected.features);
    for (const auto& feature : detected.features) {
        if (&feature != &background) {
            EXPECT_GT(feature.area, 0.3 * dropletArea);
            EXPECT_LT(feature.area, 2.0 * dropletArea);
        }
    }
}

TEST(MaximaDetection, ConfiguredBackgroundReplacesTheThreshold)
{
    const auto chamber = ChamberGen::generateChamber(ChamberGen::smallChamber(1));
    Config config = ChamberGen::configFor(chamber.spec);
    config.m_background = 0.3;
    const Detected detected = detect(chamber, config);
    EXPECT_THAT(detected.log, ::testing::HasSubstr(L"otsu = 0.3\n"));
    // At 0.3 of the full scale only the positive droplets (about 0.5) stay above it.
    std::size_t positives = 0;
    for (const auto& d : chamber.truth.droplets) {
        positives += d.positive[0] ? 1 : 0;
    }
    EXPECT_EQ(detected.features.size(), positives + 1);
}

TEST(MaximaDetection, PreprocessingAndErosionOptionsStillSeparateTheDroplets)
{
    const auto chamber = ChamberGen::generateChamber(ChamberGen::smallChamber(1));
    const auto dropletCount = static_cast<double>(chamber.truth.droplets.size());
    const Pretreated pretreated = pretreat(chamber, ChamberGen::configFor(chamber.spec));
    for (const auto option : {0, 1, 2}) {
        Config config = ChamberGen::configFor(chamber.spec);
        config.m_segmentation_preprocessing_enabled = option != 1;
        config.m_segmentation_preprocessing_smoothing_enabled = option == 2;
        config.m_erode_before_segmentation = option == 1;
        const auto zones = static_cast<double>(detectOn(pretreated, config).features.size());
        EXPECT_NEAR(zones, dropletCount, 0.05 * dropletCount) << "option " << option;
    }
}

// Without preprocessing the image segmented is the raw one with the pixels below the threshold
// cleared: the zones are those of zeroBelow's image, for a threshold that some pixels equal.
TEST(MaximaDetection, WithoutPreprocessingTheZonesAreThoseOfTheRawImageZeroedBelowTheThreshold)
{
    const auto chamber = ChamberGen::generateChamber(ChamberGen::smallChamber(1));
    Config config = ChamberGen::configFor(chamber.spec);
    config.m_segmentation_preprocessing_enabled = false;
    config.m_erode_before_segmentation = false;
    Pretreated pretreated = pretreat(chamber, config);
    const cv::Mat& raw = pretreated.chip.rawImage(config.m_reference_channel).mat();
    std::vector<float> levels(raw.begin<float>(), raw.end<float>());
    std::nth_element(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(levels.size() * 9 / 10), levels.end());
    config.m_background = levels[levels.size() * 9 / 10];
    ASSERT_GT(*config.m_background, 0.0);

    const std::vector<Feature> expected = Maxima::segmentZones(
        LibImageProcessing::zeroBelow(pretreated.chip.rawImage(config.m_reference_channel), *config.m_background),
        config.m_segmentation_radius, config.m_segmentation_sigma, true);
    const std::vector<Feature> zones = detectOn(pretreated, config).features;
    ASSERT_EQ(zones.size(), expected.size());
    for (std::size_t k = 0; k < zones.size(); ++k) {
        EXPECT_EQ(zones[k].pixels, expected[k].pixels) << "zone " << k;
    }
}

TEST(MaximaDetection, PreprocessClearsTheDimPixelsOnly)
{
    Image raw = Image::filled({8, 8}, 0.0);
    raw.set({1, 1}, 0.1f); // dim: above 0 and below the threshold
    raw.set({5, 5}, 0.9f); // bright: kept
    const Config config;
    const Image filtered = Steps::MaximaDetection::preprocess(raw, 0.5, config);
    EXPECT_EQ(filtered.size(), raw.size());
    EXPECT_EQ(filtered.at({1, 1}), 0.0);
    EXPECT_GT(filtered.at({5, 5}), 0.0);
}

TEST(ZoneSegmentation, TwoDropletsGiveTwoZonesAndTheBackground)
{
    // Frozen result of the three watershed passes on a small fixture: label per pixel
    // (1 the right droplet, found first in raster order, 2 the left one, 3 the
    // background), row by row, run-length coded as label x count.
    const std::string frozenLabels =
        "3x146 1x5 3x18 2x5 3x10 1x9 3x14 2x9 3x7 1x11 3x12 2x11 3x5 1x13 3x10 2x13 3x3 1x15 3x8 2x15 3x1 1x16 3x8 "
        "2x15 3x1 1x17 3x6 2x16 3x1 1x17 3x6 2x16 3x1 1x17 3x6 2x16 3x1 1x17 3x6 2x16 3x1 1x17 3x6 2x16 3x1 1x16 3x8 "
        "2x15 3x1 1x16 3x8 2x15 3x3 1x13 3x10 2x13 3x5 1x11 3x12 2x11 3x7 1x9 3x14 2x9 3x10 1x5 3x18 2x5 3x146";
    const auto labels = Maxima::segmentZoneLabels(twoDroplets(), 1, 0.25, true);
    ASSERT_EQ(labels.width, 40u);
    ASSERT_EQ(labels.height, 24u);
    std::ostringstream runs;
    std::uint64_t current = labels.labels.front();
    std::size_t length = 0;
    for (const auto label : labels.labels) {
        if (label != current) {
            runs << current << 'x' << length << ' ';
            current = label;
            length = 0;
        }
        ++length;
    }
    runs << current << 'x' << length;
    EXPECT_EQ(runs.str(), frozenLabels);

    const auto features = Maxima::segmentZones(twoDroplets(), 1, 0.25, true);
    ASSERT_EQ(features.size(), 3u);
    EXPECT_EQ(features[0].box.center, (SizePoint{27, 11}));
    EXPECT_EQ(features[1].box.center, (SizePoint{10, 12}));
    EXPECT_EQ(features[2].area, 40.0 * 24.0 - features[0].area - features[1].area);
}

TEST(ZoneSegmentation, SingleMarkerMakesOneZoneAndNonPositiveSigmaIsRefused)
{
    const auto flat = Maxima::segmentZones(Image::filled({12, 9}, 0.4), 1, 0.25, true);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat[0].area, 12.0 * 9.0);
    try {
        Maxima::segmentZones(twoDroplets(), 1, 0.0, true);
        FAIL() << "refusal expected";
    } catch (const LibUtils::RuntimeError& e) {
        EXPECT_THAT(e.wideMessage(), ::testing::HasSubstr(L"m_segmentation_sigma"));
    }
}

TEST(MaximaDetection, LargerChamberWithDefectsGivesOneZonePerDropletWithinOnePercent)
{
    // The version-2 chip at 20 um/px with droplets of the same pixel size: about 2300
    // droplets, with saturated and coalesced droplets and dust.
    ChamberGen::ChamberSpec spec = ChamberGen::fullSizeChamber(1);
    spec.resolution = 20.0;
    spec.dropDiameter = 126.0 * 20.0 / 6.75;
    spec.chamberOffset = {60, 45};
    spec.fieldMargin = {70, 70};
    spec.saturatedDroplets = 5;
    spec.coalescedDroplets = 5;
    spec.dustArtefacts = 5;
    const auto chamber = ChamberGen::generateChamber(spec);
    const Detected detected = detect(chamber, ChamberGen::configFor(spec));
    const auto expected = static_cast<double>(chamber.truth.droplets.size() + 1);
    EXPECT_GT(expected, 2000.0);
    EXPECT_NEAR(static_cast<double>(detected.features.size()), expected, 0.01 * expected);
}

TEST(ZoneSegmentation, GivesTheSameLabelsOnOneWorkerThreadAsOnMany)
{
    // On many threads the first watershed floods the droplets side by side below the
    // background's level; on one it floods the whole image at once.
    ChamberGen::ChamberSpec spec = ChamberGen::fullSizeChamber(1);
    spec.resolution = 20.0;
    spec.dropDiameter = 126.0 * 20.0 / 6.75;
    spec.chamberOffset = {60, 45};
    spec.fieldMargin = {70, 70};
    spec.coalescedDroplets = 5;
    spec.dustArtefacts = 5;
    const auto chamber = ChamberGen::generateChamber(spec);
    const Config config = ChamberGen::configFor(spec);
    Pretreated p = pretreat(chamber, config);
    const Image segmented =
        Steps::MaximaDetection::preprocess(p.chip.rawImage(config.m_reference_channel), p.threshold, config);

    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    const auto alone =
        Maxima::segmentZoneLabels(segmented, config.m_segmentation_radius, config.m_segmentation_sigma, true);
    cv::setNumThreads(std::max(threads, 4));
    const auto sideBySide =
        Maxima::segmentZoneLabels(segmented, config.m_segmentation_radius, config.m_segmentation_sigma, true);
    cv::setNumThreads(threads);
    EXPECT_GT(alone.labels.size(), 100000u);
    EXPECT_EQ(sideBySide.labels, alone.labels);
}
