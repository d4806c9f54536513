/*
 * Checks the pre-treatment step: which rectangle is cut out around the chamber, what happens to
 * the raw and working images, which background threshold is returned and which settings are
 * refused. Some tests use a hand-made location with known corners, others a generated chamber that
 * has really been located. Running the step crops the chip it is given, so tests that run it
 * repeatedly start from a fresh copy. Expected thresholds are computed separately, by blurring the
 * raw cut-out and applying the image operations to it.
 */
#include "liborvid/analysis/steps/ImagePreTreatment.h"
#include "chambergen/ChamberGenerator.h"
#include "imageprocessing/ImageOperations.h"
#include "liborvid/analysis/steps/FindChamberPosition.h"
#include "libutils/RuntimeError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace Vostra;
using namespace Vostra::LibOrvid::Analysis;
using LibImageProcessing::Image;
using LibUtils::SizePoint;

namespace {

// The right and bottom corners lie one past the chamber: 500 x 300 at (100, 50) ends at (600,
// 350). The mask is blank, so this location suits tests that look at the geometry and not at the
// mask.
ChamberLocatorResult chamberAt(SizePoint topLeft, std::size_t width, std::size_t height, SizePoint imageSize)
{
    ChamberLocatorResult located;
    located.width = width;
    located.height = height;
    located.topLeft = topLeft;
    located.topRight = {topLeft.x() + width, topLeft.y()};
    located.bottomLeft = {topLeft.x(), topLeft.y() + height};
    located.bottomRight = {topLeft.x() + width, topLeft.y() + height};
    located.chamberMask = Image::filled(imageSize, 0.0);
    return located;
}

struct Prepared {
    ChamberGen::GeneratedChamber generated;
    Config config;
    ChipAllChannels chip;
    ChamberLocatorResult located;
};

// Stops after the chamber has been located, so the chip still has its full size and the corners
// match its pixels.
Prepared locatedSmallChamber(std::size_t channels)
{
    // The generated chamber comes first because the configuration and the chip are derived from
    // it.
    Prepared p{ChamberGen::generateChamber(ChamberGen::smallChamber(channels)), {}, {}, {}};
    p.config = ChamberGen::configFor(p.generated.spec);
    p.chip = ChamberGen::chipOf(p.generated);
    const auto registry = Masks::makeMaskGeneratorRegistry();
    QualityCriteria quality;
    std::wostringstream log;
    Steps::FindChamberPosition step(log, registry, quality);
    p.located = step.run(p.chip.image(0), p.config, p.chip.chamberName());
    return p;
}

} // namespace

// The end is exclusive: from 63 to 637 is a width of 574.
struct CropCase {
    const char* name;
    SizePoint topLeft;
    SizePoint image;
    SizePoint origin;
    SizePoint end;
};

class CropRectangle : public ::testing::TestWithParam<CropCase> {};

TEST_P(CropRectangle, IsTheChamberPlusTheMarginClippedAndWidenedToTheExtendedSize)
{
    const auto& c = GetParam();
    const Config config; // 126 um droplets at 6.75 um/px: a margin of 37 px
    QualityCriteria quality;
    std::wostringstream log;
    const Steps::ImagePreTreatment step(log, quality, config);
    const auto located = chamberAt(c.topLeft, 500, 300, c.image);
    const auto [origin, end] = step.cropRectangle(located, Image::filled(c.image, 0.0));
    EXPECT_EQ(origin, c.origin) << c.name;
    EXPECT_EQ(end, c.end) << c.name;
    // 500 + 2 * 37 = 574 and 300 + 2 * 37 = 374, regardless of where the chamber lies.
    EXPECT_EQ(Steps::extendedChamberSize(config, located), (SizePoint{574, 374}));
}

// Inside, 100 - 37 = 63 and 63 + 574 = 637. Near the left edge the start is clipped to 0, and the
// end at 10 + 500 + 37 = 547 is moved to 574 to restore the width. Near the right edge the end at
// 627 is clipped to 600, and the start moves from 53 to 600 - 574 = 26. The rows follow the same
// rule.
INSTANTIATE_TEST_SUITE_P(
    Cases, CropRectangle,
    ::testing::Values(CropCase{"inside", {100, 50}, {1000, 800}, {63, 13}, {637, 387}},
                      CropCase{"near the left and top edges", {10, 20}, {1000, 800}, {0, 0}, {574, 374}},
                      CropCase{"near the right and bottom edges", {90, 480}, {600, 800}, {26, 426}, {600, 800}},
                      CropCase{"exactly the extended size", {37, 37}, {574, 374}, {0, 0}, {574, 374}}));

TEST(ImagePreTreatment, ExtendedChamberLargerThanTheImageIsRefusedAndTheChipIsLeftAlone)
{
    const Config config;
    QualityCriteria quality;
    std::wostringstream log;
    Steps::ImagePreTreatment step(log, quality, config);
    ChipAllChannels chip;
    // One column short of the 574 needed, while 400 rows are enough for 374, so the width alone
    // causes the refusal.
    chip.addChannelImage("x_A1_1.tif", Image::filled({573, 400}, 0.5));
    chip.addChannelImage("x_A1_2.tif", Image::filled({573, 400}, 0.5));
    auto located = chamberAt({37, 37}, 500, 300, {573, 400});
    try {
        step.run(chip, located);
        FAIL() << "refusal expected";
    } catch (const LibUtils::RuntimeError& e) {
        EXPECT_EQ(e.wideMessage(), L"Unable to fit the extended mask in the image, check your resolution");
    }
    // The refusal has to come before the first crop, or the chip would be left with images of
    // different sizes.
    EXPECT_EQ(chip.image(1).size(), (SizePoint{573, 400}));
    EXPECT_EQ(chip.rawImage(0).size(), (SizePoint{573, 400}));
    EXPECT_TRUE(quality.values().empty());
}

TEST(ImagePreTreatment, CropsEveryChannelSmoothsTheWorkingImagesAndRecordsTheirRange)
{
    Prepared p = locatedSmallChamber(2);
    // Taken before the run, which replaces the chip's images with their cut-outs.
    const Image original = p.chip.image(1);
    QualityCriteria quality;
    std::wostringstream log;
    Steps::ImagePreTreatment step(log, quality, p.config);
    const auto [threshold, origin] = step.run(p.chip, p.located);

    const std::size_t margin = p.config.marginInPixels();
    EXPECT_EQ(margin, 37u);
    const SizePoint size{p.located.width + 2 * margin, p.located.height + 2 * margin};
    // Holds because the generated chamber lies far enough from the image edges for the rectangle
    // not to be clipped.
    EXPECT_EQ(origin, (SizePoint{p.located.topLeft.x() - margin, p.located.topLeft.y() - margin}));
    for (const std::size_t channel : {0, 1}) {
        EXPECT_EQ(p.chip.image(channel).size(), size);
        EXPECT_EQ(p.chip.rawImage(channel).size(), size);
        const auto [low, high] = LibImageProcessing::minMax(p.chip.image(channel));
        // The recorded range is that of the working image after smoothing, not that of the raw
        // one.
        EXPECT_DOUBLE_EQ(quality.get(channel, L"qc_dynamic_range_ratio"), high - low);
    }
    // The raw image is the plain cut-out, the working image its smoothed form.
    const Image cut = LibImageProcessing::crop(original, origin, {origin.x() + size.x(), origin.y() + size.y()});
    EXPECT_EQ(cv::countNonZero(cut.mat() != p.chip.rawImage(1).mat()), 0);
    EXPECT_GT(cv::countNonZero(cut.mat() != p.chip.image(1).mat()), 0);
    EXPECT_EQ(p.located.croppedChamberMask.size(), size);
    // The chamber starts at the margin in the cropped mask. The probes sit three pixels inside and
    // three pixels outside its left edge, so they do not depend on the exact position of the
    // border.
    EXPECT_EQ(p.located.croppedChamberMask.at({margin + 3, margin + 3}), 1.0);
    EXPECT_EQ(p.located.croppedChamberMask.at({margin - 3, margin + 3}), 0.0);

    // Otsu's level of the blurred reference lies between the oil and the negative droplets.
    EXPECT_GT(threshold * 65535, p.generated.spec.oilLevel);
    EXPECT_LT(threshold * 65535, p.generated.spec.oilLevel + p.generated.spec.channels[0].negativeLevel);
    EXPECT_THAT(log.str(), ::testing::HasSubstr(L"STEP 2 - Image pre-treatment"));
}

TEST(ImagePreTreatment, BackgroundThresholdFollowsTheConfiguredMethod)
{
    const Prepared p = locatedSmallChamber(1);
    // Works on a copy because a run crops the chip, and changes the configuration before the step
    // is built with it.
    const auto thresholdWith = [&](const std::function<void(Config&)>& configure) {
        Prepared copy = p;
        configure(copy.config);
        QualityCriteria quality;
        std::wostringstream log;
        Steps::ImagePreTreatment step(log, quality, copy.config);
        return step.run(copy.chip, copy.located).first;
    };
    // The blurred cut-out of the reference, computed here from the image operations.
    Prepared cut = p;
    {
        QualityCriteria quality;
        std::wostringstream log;
        // This run is needed for its cut-out alone; the raw image remains unsmoothed and can be
        // blurred below with different widths.
        Steps::ImagePreTreatment(log, quality, cut.config).run(cut.chip, cut.located);
    }
    const Image& reference = cut.chip.rawImage(0);
    // The kernel reaches three sigmas to either side of its centre: 2 * 6 + 1 = 13 for sigma 2 and
    // 4 * 6 + 1 = 25 for sigma 4.
    const Image blurred2 = LibImageProcessing::gaussianBlur(reference, 13, 2.0);
    const Image blurred4 = LibImageProcessing::gaussianBlur(reference, 25, 4.0);

    EXPECT_DOUBLE_EQ(thresholdWith([](Config&) {}), LibImageProcessing::otsuThreshold(blurred2).second);
    EXPECT_DOUBLE_EQ(thresholdWith([](Config& c) { c.m_sigma_for_background_thresholding = 4.0; }),
                     LibImageProcessing::otsuThreshold(blurred4).second);
    // Of the thresholds that the multiple variant finds, the first is the one expected here.
    EXPECT_DOUBLE_EQ(thresholdWith([](Config& c) { c.m_use_multiple_otsu = true; }),
                     LibImageProcessing::multiOtsuThresholds(blurred2).first);

    const auto kmeans = [](Config& c) {
        c.m_number_of_kmeans_iterations_for_background_thresholding = 5;
        c.m_kmeans_down_sampling = 4;
        c.m_kmeans_use_smoothed_image = true;
    };
    // No expected value is computed for k-means. The test asks for the same result twice, which a
    // varying random start could break, and for a plausible range.
    const double first = thresholdWith(kmeans);
    EXPECT_DOUBLE_EQ(thresholdWith(kmeans), first) << "the same chamber, the same threshold";
    EXPECT_GT(first * 65535, p.generated.spec.background * 0.8);
    EXPECT_LT(first * 65535, p.generated.spec.oilLevel + p.generated.spec.channels[0].negativeLevel);
}

TEST(ImagePreTreatment, BackgroundThresholdIsTheReferencesWhereverTheReferenceIsAmongTheChannels)
{
    Prepared p = locatedSmallChamber(3);
    // The reference comes first, in the middle and last, so a threshold taken from another
    // channel, or from a reference blurred twice, would show up for one of the positions.
    for (const std::size_t reference : {0u, 1u, 2u}) {
        for (const bool ownSigma : {false, true}) {
            Prepared copy = p;
            copy.config.m_reference_channel = reference;
            if (ownSigma) {
                // The same blur as the smoothing, asked for on its own.
                copy.config.m_sigma_for_background_thresholding = copy.config.m_pretreatment_gaussian_sigma;
            }
            QualityCriteria quality;
            std::wostringstream log;
            const double threshold = Steps::ImagePreTreatment(log, quality, copy.config).run(copy.chip, copy.located).first;
            // The raw image is still unsmoothed after the run, so blurring it once gives the image
            // the threshold must come from. The comparison is exact, with no rounding tolerance.
            const Image blurred = LibImageProcessing::gaussianBlur(copy.chip.rawImage(reference), 13, 2.0);
            EXPECT_EQ(threshold, LibImageProcessing::otsuThreshold(blurred).second)
                << "reference " << reference << (ownSigma ? ", own sigma" : "");
        }
    }
}

TEST(ImagePreTreatment, FlatChannelHasNoRangeAndTheReferenceChannelIsRecordedWithoutATableEntry)
{
    Prepared p = locatedSmallChamber(2);
    // Channel 1 loses its entry in the table but becomes the reference, and its range must still
    // be recorded.
    p.config.channels.erase(1);
    p.config.m_reference_channel = 1;
    // Flattened after the chamber has been located, since locating used this channel. Smoothing
    // leaves a constant image constant, so the range is exactly 0.
    p.chip.images.at(0) = Image::filled(p.chip.image(0).size(), 0.25);
    QualityCriteria quality;
    std::wostringstream log;
    Steps::ImagePreTreatment step(log, quality, p.config);
    step.run(p.chip, p.located);
    EXPECT_EQ(quality.get(0, L"qc_dynamic_range_ratio"), 0.0);
    EXPECT_GT(quality.get(1, L"qc_dynamic_range_ratio"), 0.1);
}

TEST(ImagePreTreatment, InvalidValuesAreRefusedByName)
{
    const Prepared prepared = locatedSmallChamber(1);
    const struct {
        std::function<void(Config&)> set;
        const wchar_t* key;
    } cases[] = {
        {[](Config& c) { c.m_pretreatment_gaussian_sigma = -1.0; }, L"m_pretreatment_gaussian_sigma"},
        {[](Config& c) { c.m_sigma_for_background_thresholding = std::nan(""); },
         L"m_sigma_for_background_thresholding"},
        {[](Config& c) { c.m_drop_diameter = 1e300; }, L"m_drop_diameter"},
        {[](Config& c) {
             // The down-sampling belongs to k-means, so that method is requested along with the
             // invalid value.
             c.m_number_of_kmeans_iterations_for_background_thresholding = 5;
             c.m_kmeans_down_sampling = 0;
         },
         L"m_kmeans_down_sampling"},
    };
    for (const auto& c : cases) {
        // A fresh copy per case keeps the invalid value of one case out of the next.
        Prepared p = prepared;
        c.set(p.config);
        QualityCriteria quality;
        std::wostringstream log;
        // Built outside the try block: the refusal is expected from the run, not from the
        // constructor.
        Steps::ImagePreTreatment step(log, quality, p.config);
        try {
            step.run(p.chip, p.located);
            // Records the failure without leaving the test, so the remaining cases are still
            // checked.
            ADD_FAILURE() << "refusal expected";
        } catch (const LibUtils::RuntimeError& e) {
            EXPECT_THAT(e.wideMessage(), ::testing::HasSubstr(c.key));
        }
    }
}
