/*
 * Runs the chamber-finding step on generated images whose chamber offset is known, and compares
 * the located corners, pillars, mask, quality values and log with it. Most tests describe a
 * chamber in a ChamberSpec and hand it to `locate`, which generates the image, derives the
 * matching Config, runs the step and returns the outcome as one Located. Tests that need a plain
 * image or another option build the step themselves. The step writes its log and quality values
 * into objects given to its constructor, so these must exist before the step and be read after
 * `run`.
 */
#include "liborvid/analysis/steps/FindChamberPosition.h"
#include "chambergen/ChamberGenerator.h"
#include "imageprocessing/ImageOperations.h"
#include "liborvid/analysis/chamberlocation/ChamberLocator.h"
#include "libutils/RuntimeError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

using namespace Vostra;
using namespace Vostra::LibOrvid::Analysis;
using LibImageProcessing::Image;
using LibUtils::SizePoint;

namespace {

struct Located {
    ChamberLocatorResult result;
    QualityCriteria quality;
    std::wstring log;
    SizePoint imageSize;
};

Located locate(const ChamberGen::ChamberSpec& spec, bool extendedMask = false)
{
    const auto chamber = ChamberGen::generateChamber(spec);
    Config config = ChamberGen::configFor(spec);
    config.m_use_extended_chamber_mask = extendedMask;
    const auto registry = Masks::makeMaskGeneratorRegistry();
    // Declared before the step because the step fills located.quality through the reference it
    // gets. The log is collected in a local stream and copied out as text once the run is over.
    Located located;
    std::wostringstream log;
    Steps::FindChamberPosition step(log, registry, located.quality);
    // `auto` drops the reference that front() returns, so the image is a copy and outlives the
    // temporary returned by analysisImages.
    const auto image = ChamberGen::analysisImages(chamber).front();
    located.imageSize = image.size();
    located.result = step.run(image, config, spec.chamberName);
    located.log = log.str();
    return located;
}

// A small Ilvo chamber of the given name, placed at `offset` in a field with `margin`.
ChamberGen::ChamberSpec ilvoChamber(const std::wstring& name, SizePoint offset, SizePoint margin)
{
    ChamberGen::ChamberSpec spec = ChamberGen::smallChamber(1);
    spec.chipType = ChipType::Ilvo;
    spec.chipVersion = 1;
    spec.chamberName = name;
    spec.chamberOffset = offset;
    spec.fieldMargin = margin;
    return spec;
}

// Subtracts the smaller from the larger value, since a - b on std::size_t wraps to a huge number
// when a < b. For 22 and 23 it gives 1.
std::size_t distance(std::size_t a, std::size_t b)
{
    return a > b ? a - b : b - a;
}

} // namespace

class ChamberAtOffset : public ::testing::TestWithParam<SizePoint> {};

TEST_P(ChamberAtOffset, IsFoundWithinOnePixelWithItsCornersPillarsAndMask)
{
    ChamberGen::ChamberSpec spec = ChamberGen::smallChamber(1);
    spec.chamberOffset = GetParam();
    const Located located = locate(spec);
    const ChamberLocatorResult& r = located.result;

    // Only the top-left corner has a tolerance. The size is exact, and the other corners are
    // derived from the found corner, so a shift of one pixel does not fail them.
    EXPECT_LE(distance(r.topLeft.x(), spec.chamberOffset.x()), 1u);
    EXPECT_LE(distance(r.topLeft.y(), spec.chamberOffset.y()), 1u);
    EXPECT_EQ(r.width, 523u);
    EXPECT_EQ(r.height, 347u);
    // The right and bottom corners lie one past the last chamber pixel: with the left edge at 23,
    // topRight.x() is 546 and the last column inside is 545.
    EXPECT_EQ(r.topRight, (SizePoint{r.topLeft.x() + 523, r.topLeft.y()}));
    EXPECT_EQ(r.bottomLeft, (SizePoint{r.topLeft.x(), r.topLeft.y() + 347}));
    EXPECT_EQ(r.bottomRight, (SizePoint{r.topLeft.x() + 523, r.topLeft.y() + 347}));
    EXPECT_EQ(r.pillarCentres.size(), 35u);
    EXPECT_GT(r.pillarRadius, 0u);

    // The placed mask has the image's size, 1 inside the chamber but on the pillars.
    const SizePoint field{spec.chamberOffset.x() + 523 + spec.fieldMargin.x(),
                          spec.chamberOffset.y() + 347 + spec.fieldMargin.y()};
    EXPECT_EQ(r.chamberMask.size(), field);
    EXPECT_EQ(r.chamberMask.at({r.topLeft.x() + 5, r.topLeft.y() + 5}), 1.0);
    // The column left of the chamber exists for each tested offset: the smallest x is 3, and with
    // the tolerance of 1 the found corner is at 2 or more.
    EXPECT_EQ(r.chamberMask.at({r.topLeft.x() - 1, r.topLeft.y() + 5}), 0.0);
    // The last pixel inside must be 1 and its right neighbour 0, which catches a mask placed one
    // column off. Reading that neighbour needs a field margin on the right.
    EXPECT_EQ(r.chamberMask.at({r.bottomRight.x() - 1, r.bottomRight.y() - 1}), 1.0);
    EXPECT_EQ(r.chamberMask.at({r.bottomRight.x(), r.bottomRight.y() - 1}), 0.0);
    for (const auto& pillar : r.pillarCentres) {
        EXPECT_EQ(r.chamberMask.at(pillar), 0.0);
    }
    EXPECT_EQ(r.croppedChamberMask.width(), 0u);

    EXPECT_DOUBLE_EQ(located.quality.get(0, L"qc_chamber_area_ratio"), 1.0);
    EXPECT_DOUBLE_EQ(located.quality.get(0, L"qc_mask_trans_err"), r.maskTranslationError);
    EXPECT_THAT(located.log, ::testing::HasSubstr(L"STEP 1 - Find chamber position"));
}

// The two coordinates differ by at least 6 in each offset, so swapped axes would break the
// one-pixel tolerance.
INSTANTIATE_TEST_SUITE_P(KnownOffsets, ChamberAtOffset,
                         ::testing::Values(SizePoint{23, 17}, SizePoint{3, 30}, SizePoint{38, 2}, SizePoint{11, 29}));

TEST(FindChamberPosition, VersionOneChamberIsNotTurnedAndIsFound)
{
    ChamberGen::ChamberSpec spec = ChamberGen::smallChamber(1);
    spec.chipVersion = 1;
    spec.chamberOffset = {31, 12};
    const Located located = locate(spec);
    // Narrower than high, unlike the 523 x 347 chamber with 35 pillars above, which is located
    // lying on its side.
    EXPECT_LT(located.result.width, located.result.height);
    EXPECT_LE(distance(located.result.topLeft.x(), 31), 1u);
    EXPECT_LE(distance(located.result.topLeft.y(), 12), 1u);
    EXPECT_EQ(located.result.pillarCentres.size(), 10u);
}

TEST(FindChamberPosition, MaskLargerThanTheImageIsRefusedAndNothingIsStored)
{
    // The version-2 mask at 6.75 um/px is 3100 x 2059 once turned.
    const Config config;
    const auto registry = Masks::makeMaskGeneratorRegistry();
    // Each size fails in one direction only: 3000 is below 3100 while 2100 holds 2059 rows, and
    // 3200 holds 3100 columns while 2000 is below 2059.
    for (const SizePoint size : {SizePoint{3000, 2100}, SizePoint{3200, 2000}}) {
        QualityCriteria quality;
        std::wostringstream log;
        Steps::FindChamberPosition step(log, registry, quality);
        try {
            step.run(Image::filled(size, 0.1), config, L"A1");
            FAIL() << "refusal expected";
        } catch (const LibUtils::RuntimeError& e) {
            EXPECT_EQ(e.wideMessage(), L"Unable to fit mask in the image, check your resolution");
        }
        // A refusal must come before any quality value is stored, or a failed run would leave half
        // a result behind.
        EXPECT_TRUE(quality.values().empty());
    }
}

TEST(FindChamberPosition, MaskAsLargeAsTheImageIsPlacedAtTheOrigin)
{
    // Without offset and margin the field is exactly 523 x 347, so the origin is the only possible
    // placement. This is the accepted limit of the refusal tested above.
    ChamberGen::ChamberSpec spec = ChamberGen::smallChamber(1);
    spec.chamberOffset = {0, 0};
    spec.fieldMargin = {0, 0};
    const Located located = locate(spec);
    EXPECT_EQ(located.result.topLeft, (SizePoint{0, 0}));
    EXPECT_EQ(located.result.chamberMask.size(), (SizePoint{523, 347}));
    EXPECT_DOUBLE_EQ(located.quality.get(0, L"qc_chamber_area_ratio"), 1.0);
}

TEST(FindChamberPosition, MirroredIlvoChamberIsPlacedWithoutItsExtensionStrip)
{
    // An Ilvo chamber at a coarse scale, located with the extended mask: B3 is mirrored.
    const Located located = locate(ilvoChamber(L"B3", {260, 20}, {30, 30}), true);
    const ChamberLocatorResult& r = located.result;

    EXPECT_LE(distance(r.topLeft.x(), 260), 1u);
    EXPECT_LE(distance(r.topLeft.y(), 20), 1u);
    EXPECT_EQ(r.chamberMask.size(), located.imageSize);
    // Mirrored: the tank is at the bottom left of the chamber.
    EXPECT_EQ(r.chamberMask.at({r.topLeft.x() + 3, r.bottomLeft.y() - 3}), 0.0);
    EXPECT_EQ(r.chamberMask.at({r.topRight.x() - 3, r.bottomLeft.y() - 3}), 1.0);
    EXPECT_EQ(r.chamberMask.at({r.topLeft.x() - 3, r.topLeft.y() + 3}), 0.0) << "no strip left of the chamber";
}

TEST(FindChamberPosition, ExtendedMaskWiderThanTheImageIsRefused)
{
    // The 220-pixel extension makes the mask wider than a field that holds the chamber.
    try {
        // The field adds only 3 + 3 columns to the chamber width while the extended mask adds 220.
        // The result is dropped because the call has to throw.
        locate(ilvoChamber(L"B1", {3, 20}, {3, 30}), true);
        FAIL() << "refusal expected";
    } catch (const LibUtils::RuntimeError& e) {
        EXPECT_EQ(e.wideMessage(), L"Unable to fit mask in the image, check your resolution");
    }
}

TEST(FindChamberPosition, BinaryThresholdOptionStillFindsTheChamber)
{
    ChamberGen::ChamberSpec spec = ChamberGen::smallChamber(1);
    spec.chamberOffset = {17, 9};
    // Binarised at the middle of the value range, only droplets brighter than that show.
    spec.channels[0].positiveFraction = 0.0;
    const auto chamber = ChamberGen::generateChamber(spec);
    Config config = ChamberGen::configFor(spec);
    // The step is built by hand here because `locate` takes no threshold.
    config.m_chamber_location_binary_threshold = 0.5;
    const auto registry = Masks::makeMaskGeneratorRegistry();
    QualityCriteria quality;
    std::wostringstream log;
    Steps::FindChamberPosition step(log, registry, quality);
    const auto r = step.run(ChamberGen::analysisImages(chamber).front(), config, L"A1");
    EXPECT_LE(distance(r.topLeft.x(), 17), 1u);
    EXPECT_LE(distance(r.topLeft.y(), 9), 1u);
}

TEST(FindChamberPosition, InvalidValuesAreRefusedByName)
{
    const auto registry = Masks::makeMaskGeneratorRegistry();
    // At a resolution of 40 the mask is 523 x 347, so 600 x 400 holds it and a refusal cannot come
    // from the image size.
    const Image image = Image::filled({600, 400}, 0.1);
    // Each case has one bad value and two good ones, so the key named in the message must be that
    // of the bad one.
    const struct {
        double sigma;
        double resolution;
        std::uint64_t version;
        const wchar_t* key;
    } cases[] = {
        {-1.0, 40.0, 2, L"m_chip_gaussian_sigma"}, {2.0, -40.0, 2, L"m_resolution"}, {2.0, 40.0, 4, L"m_chip_version"}};
    for (const auto& c : cases) {
        Config config;
        config.m_chip_gaussian_sigma = c.sigma;
        config.m_resolution = c.resolution;
        config.m_chip_version = c.version;
        QualityCriteria quality;
        std::wostringstream log;
        Steps::FindChamberPosition step(log, registry, quality);
        try {
            step.run(image, config, L"A1");
            // ADD_FAILURE does not return from the test as FAIL does, so the remaining cases still
            // run.
            ADD_FAILURE() << "refusal expected";
        } catch (const LibUtils::RuntimeError& e) {
            EXPECT_THAT(e.wideMessage(), ::testing::HasSubstr(c.key));
        }
    }
}
