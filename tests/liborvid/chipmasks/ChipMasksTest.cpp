/*
 * Checks the chamber masks of the chips pixel by pixel, together with the generator registry, the
 * drawing functions and the rule for mirrored chambers. A generator, taken from the registry by
 * chip type and version or constructed directly, turns a Config into a record with two images of
 * zeros and ones: `mask`, used for locating, and `regularMask`. The two are equal for Morvanth
 * chips, while for Ilvo and Tesk the channel and the extension appear only in the first. Expected
 * positions are computed again from millimetres with 1000 / resolution pixels per millimetre,
 * truncated or rounded as the generators do.
 */
#include "liborvid/analysis/chamberlocation/ChamberLocator.h"
#include "liborvid/analysis/chipmasks/IlvoMaskGenerator.h"
#include "liborvid/analysis/chipmasks/MaskDrawing.h"
#include "liborvid/analysis/chipmasks/MaskGenerator.h"
#include "liborvid/analysis/chipmasks/MorvanthMaskGenerators.h"
#include "libutils/RuntimeError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

using namespace Vostra::LibOrvid::Analysis;
using Vostra::LibImageProcessing::Image;
using Vostra::LibUtils::SizePoint;

namespace {

// A hole described by its bounding box. A full disc of radius r spans 2 r + 1 pixels each way, so
// radius 35 gives 71.
struct Disc {
    int width;
    int height;
    cv::Point centre;
};

// The holes (0-regions) of a mask that do not touch its border.
std::vector<Disc> holes(const Image& mask)
{
    // The comparison yields 255 where the mask is 0, which makes the holes the foreground that the
    // labelling counts.
    cv::Mat zero = mask.mat() == 0;
    cv::Mat labels, stats, centroids;
    // With 8-connectivity, zeros that touch only at a corner belong to one hole, so a jagged disc
    // edge is not split off.
    const int n = cv::connectedComponentsWithStats(zero, labels, stats, centroids, 8);
    std::vector<Disc> result;
    // Label 0 is the background, here the ones of the mask, so the holes start at 1.
    for (int i = 1; i < n; ++i) {
        const int x = stats.at<int>(i, cv::CC_STAT_LEFT);
        const int y = stats.at<int>(i, cv::CC_STAT_TOP);
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH);
        const int h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        // x + w is one past the last column of the region, so a value equal to the column count
        // means it touches the right border. Border regions are left out because they are not
        // enclosed by the chamber.
        if (x > 0 && y > 0 && x + w < mask.mat().cols && y + h < mask.mat().rows) {
            result.push_back({w, h, {x + w / 2, y + h / 2}});
        }
    }
    return result;
}

bool onlyZeroAndOne(const Image& mask)
{
    // Both comparisons give 0 or 255 per pixel, and their bitwise AND keeps only the pixels that
    // are neither 0 nor 1.
    return cv::countNonZero((mask.mat() != 0) & (mask.mat() != 1)) == 0;
}

// The members not set here keep their defaults, among them the resolution of 6.75 that the
// expected sizes rely on.
Config chip(ChipType type, std::uint64_t version)
{
    Config config;
    config.m_chip_type = type;
    config.m_chip_version = version;
    return config;
}

} // namespace

// Sizes are those of the mask as generated, before any turning. With no discs the radius is not
// compared.
struct MorvanthCase {
    std::uint64_t version;
    std::size_t width;
    std::size_t height;
    std::size_t discs;
    std::size_t radius;
};

class MorvanthMasks : public ::testing::TestWithParam<MorvanthCase> {};

TEST_P(MorvanthMasks, HaveTheChamberSizeAndPillarDiscsAt675MicrometresPerPixel)
{
    const auto& expected = GetParam();
    const auto registry = Masks::makeMaskGeneratorRegistry();
    const Config config = chip(ChipType::Morvanth, expected.version);
    const Masks::ChamberMask record = Masks::generatorFor(registry, config).generate(config);

    EXPECT_EQ(record.width, expected.width);
    EXPECT_EQ(record.height, expected.height);
    EXPECT_EQ(record.mask.size(), (SizePoint{expected.width, expected.height}));
    EXPECT_EQ(record.regularMask.size(), record.mask.size());
    // Counts the pixels in which the two masks differ.
    EXPECT_EQ(cv::countNonZero(record.mask.mat() != record.regularMask.mat()), 0);
    EXPECT_TRUE(onlyZeroAndOne(record.mask));
    EXPECT_EQ(record.extension, 0u);
    EXPECT_EQ(record.pillarCentres.size(), expected.discs);

    // Counting enclosed holes also proves that no two discs merge and that none reaches the
    // border, which the list of centres alone would not show.
    const auto discs = holes(record.mask);
    ASSERT_EQ(discs.size(), expected.discs);
    if (expected.discs > 0) {
        EXPECT_EQ(record.pillarRadius, expected.radius);
        for (const auto& disc : discs) {
            EXPECT_EQ(disc.width, static_cast<int>(2 * expected.radius + 1));
            EXPECT_EQ(disc.height, static_cast<int>(2 * expected.radius + 1));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryVersion, MorvanthMasks,
                         ::testing::Values(MorvanthCase{1, 856, 2696, 10, 35}, MorvanthCase{2, 2059, 3100, 35, 37},
                                           MorvanthCase{3, 2059, 3100, 0, 37}));

TEST(MorvanthMasks, PlacePillarCentresAtTruncatedPixelsInListOrder)
{
    const Masks::ChamberMask v2 = Masks::MaskV2Generator().generate(Config{});
    // About 148.15 pixels per millimetre.
    const double s = 1000.0 / 6.75;
    // Row 0 first, column by column: (1.0 + 2.9 j, 1.4).
    EXPECT_EQ(v2.pillarCentres[0], (SizePoint{static_cast<std::size_t>(1.0 * s), static_cast<std::size_t>(1.4 * s)}));
    // Column 1 tells truncation from rounding: 3.9 mm is 577.78 pixels, and the centre must be at
    // 577, not 578.
    EXPECT_EQ(v2.pillarCentres[1], (SizePoint{static_cast<std::size_t>((1.0 + 2.9) * s), v2.pillarCentres[0].y()}));
    EXPECT_EQ(v2.pillarCentres[5].x(), v2.pillarCentres[0].x());
    // There are five pillars in a row, so index 34 is row 6, column 4: 12.6 mm gives x = 1866 and
    // 19.826 mm gives y = 2937.
    EXPECT_EQ(v2.pillarCentres[34], (SizePoint{static_cast<std::size_t>((1.0 + 4 * 2.9) * s),
                                               static_cast<std::size_t>((1.4 + 6 * 3.071) * s)}));
    EXPECT_EQ(v2.mask.at(v2.pillarCentres[34]), 0.0);

    const Masks::ChamberMask v1 = Masks::MaskV1Generator().generate(Config{});
    EXPECT_EQ(v1.pillarCentres[0],
              (SizePoint{static_cast<std::size_t>((1.45 + 2.875 * 0.5) * s), static_cast<std::size_t>(1.6 * s)}));
    // The last pillar lies in the row at 1.6 + 3 * 5.0 = 16.6 mm, which truncates to pixel 2459.
    EXPECT_EQ(v1.pillarCentres[9].y(), static_cast<std::size_t>((1.6 + 3 * 5.0) * s));
}

TEST(IlvoMasks, IlvoAndTeskShareTheShapeAndTheExtensionAdds220Columns)
{
    const auto registry = Masks::makeMaskGeneratorRegistry();
    for (const auto type : {ChipType::Ilvo, ChipType::Tesk}) {
        Config config = chip(type, 1);
        const auto plain = Masks::generatorFor(registry, config).generate(config);
        config.m_use_extended_chamber_mask = true;
        const auto extended = Masks::generatorFor(registry, config).generate(config);

        // The chamber is 14.7 x 8.5 mm, or 2177.8 x 1259.3 pixels, rounded to the nearest pixel
        // here and not truncated as the Morvanth pillar centres are.
        EXPECT_EQ(plain.width, 2178u);
        EXPECT_EQ(plain.height, 1259u);
        EXPECT_EQ(plain.mask.size(), (SizePoint{2178, 1259}));
        EXPECT_EQ(extended.mask.size(), (SizePoint{2178 + 220, 1259}));
        // `width` stays that of the chamber without the extension, so the columns of the mask are
        // width + extension = 2398.
        EXPECT_EQ(extended.width, 2178u);
        EXPECT_EQ(extended.extension, 220u);
        EXPECT_EQ(plain.extension, 0u);
        EXPECT_EQ(plain.pillarRadius, 0u);
        // The centre is recorded even though the radius is 0 and the default masks have no pillar
        // drawn.
        EXPECT_EQ(plain.pillarCentres, (std::vector<SizePoint>{{893, 629}}));
        EXPECT_TRUE(onlyZeroAndOne(extended.mask));
        EXPECT_TRUE(onlyZeroAndOne(extended.regularMask));

        // Columns 2178 to 2397, the extension to the right of the chamber.
        const cv::Rect strip(2178, 0, 220, 1259);
        EXPECT_EQ(cv::countNonZero(extended.regularMask.mat()(strip)), 0);
        EXPECT_GT(cv::countNonZero(extended.mask.mat()(strip)), 0) << "the channel crosses the strip";
    }
}

TEST(IlvoMasks, CutTheRoundedTankAndDrawTheChannelOnlyInTheLocatingMask)
{
    Config config = chip(ChipType::Ilvo, 1);
    const auto record = Masks::MaskIlvoV1Generator().generate(config);
    const double s = 1000.0 / 6.75;
    // Top-left of the chamber is inside, the tank corner region (bottom right) is not.
    EXPECT_EQ(record.regularMask.at({5, 5}), 1.0);
    EXPECT_EQ(record.regularMask.at({2170, 1250}), 0.0);
    // The tank's top-left corner is rounded: its very corner pixel stays in the chamber.
    const std::size_t ax = static_cast<std::size_t>(std::lround((14.7 - 3.65) * s));
    const std::size_t ay = static_cast<std::size_t>(std::lround((8.5 - 3.5) * s));
    EXPECT_EQ(record.regularMask.at({ax + 1, ay + 1}), 1.0);
    EXPECT_EQ(record.regularMask.at({ax + 200, ay + 200}), 0.0);
    // The outlet channel reaches the right edge inside the tank only in the locating mask.
    const std::size_t channelRow = static_cast<std::size_t>(std::lround((8.5 - 1.1) * s));
    EXPECT_EQ(record.mask.at({2177, channelRow}), 1.0);
    EXPECT_EQ(record.regularMask.at({2177, channelRow}), 0.0);
    // No pillar is drawn by default.
    EXPECT_EQ(record.mask.at(record.pillarCentres[0]), 1.0);

    // With this option the pillar is cut out of the locating mask, while the regular mask still
    // has 1 at its centre.
    config.m_ilvo_chamber_mask_draw_pillar_in_regular_mask = true;
    const auto withPillar = Masks::MaskIlvoV1Generator().generate(config);
    EXPECT_EQ(withPillar.mask.at(withPillar.pillarCentres[0]), 0.0);
    EXPECT_EQ(withPillar.regularMask.at(withPillar.pillarCentres[0]), 1.0);
}

TEST(IlvoMasks, SecondCapsuleOnlyWithTheExtension)
{
    // At 5 um/px the second capsule, 720 px right of the channel start, lies inside the
    // extended mask, beyond the end of the channel band.
    Config config = chip(ChipType::Ilvo, 1);
    config.m_resolution = 5.0;
    config.m_use_extended_chamber_mask = true;
    const auto extended = Masks::MaskIlvoV1Generator().generate(config);
    // 1000 / 5.0 pixels per millimetre.
    const double s = 200.0;
    const auto a = static_cast<std::size_t>(std::lround(0.29 * s));
    const auto by = static_cast<std::size_t>(std::lround((8.5 - 1.1) * s));
    const auto bx = static_cast<std::size_t>(std::lround((14.7 - 2.65) * s));
    // Gives 2410 + 58 + 662 = 3130, and the extended mask is 2940 + 220 = 3160 wide, so column
    // 3140 can be tested. At the default resolution the capsule would start at 2505, beyond the
    // 2398 columns.
    const std::size_t channelEnd = bx + a + (220 - a + 500);
    ASSERT_LT(channelEnd + 10, extended.mask.width());
    EXPECT_EQ(extended.mask.at({channelEnd + 10, by + a}), 1.0);
    // The same column far above the channel is 0, so the 1 before it comes from the capsule and
    // not from a filled strip.
    EXPECT_EQ(extended.mask.at({channelEnd + 10, 10}), 0.0);
}

TEST(IlvoMasks, SimplifiedMaskIsOneButThePillarTheOutlineBarsAndTheStrip)
{
    Config config = chip(ChipType::Ilvo, 1);
    config.m_simplified_ilvo_chamber_mask = true;
    const auto plain = Masks::MaskIlvoV1Generator().generate(config);
    const auto pillar = plain.pillarCentres[0];
    EXPECT_EQ(plain.mask.at(pillar), 0.0);
    // The zero region reaches at least 219 pixels right of the centre and has ended at 222. That
    // it is the only enclosed hole is checked next.
    EXPECT_EQ(plain.mask.at({pillar.x() + 175 + 44, pillar.y()}), 0.0);
    EXPECT_EQ(plain.mask.at({pillar.x() + 175 + 47, pillar.y()}), 1.0);
    EXPECT_EQ(holes(plain.mask).size(), 1u);
    // The regular mask keeps the tank.
    EXPECT_EQ(plain.regularMask.at({2170, 1250}), 0.0);

    config.m_ilvo_chamber_mask_draw_tank_outline = true;
    const auto outlined = Masks::MaskIlvoV1Generator().generate(config);
    const double scale = 1000.0 / 6.75;
    const SizePoint t{static_cast<std::size_t>(std::lround((14.7 - 3.65) * scale)),
                      static_cast<std::size_t>(std::lround((8.5 - 3.5) * scale))};
    // One point on the upright bar along the tank's left edge, at (1657, 951), and one on the
    // level bar along its top edge, at (1937, 761). Both are 1 without the option, so the zeros
    // come from the outline.
    for (const SizePoint bar : {SizePoint{t.x() + 20, t.y() + 210}, SizePoint{t.x() + 300, t.y() + 20}}) {
        EXPECT_EQ(plain.mask.at(bar), 1.0);
        EXPECT_EQ(outlined.mask.at(bar), 0.0);
    }
    EXPECT_EQ(outlined.mask.at({t.x() + 100, t.y() + 100}), 1.0) << "only the bars, not the tank";

    // Switched off again so that the extension is the only change from the plain mask.
    config.m_ilvo_chamber_mask_draw_tank_outline = false;
    config.m_use_extended_chamber_mask = true;
    const auto extended = Masks::MaskIlvoV1Generator().generate(config);
    const double s = 1000.0 / 6.75;
    const auto stripWidth = std::lround(14.7 * 0.05 * s);
    const auto stripHeight = std::lround(8.5 * 0.6 * s);
    // The zero block is 109 columns by 756 rows at the top left of the extension. The next two
    // checks read the first pixel to its right and the first one below it.
    EXPECT_EQ(extended.mask.at({2178, 0}), 0.0);
    EXPECT_EQ(extended.mask.at({2178 + static_cast<std::size_t>(stripWidth), 0}), 1.0);
    EXPECT_EQ(extended.mask.at({2178, static_cast<std::size_t>(stripHeight)}), 1.0);
}

TEST(ChipMaskRegistry, HoldsExactlyTheFiveChipsAndRefusesOthersByName)
{
    const auto registry = Masks::makeMaskGeneratorRegistry();
    std::vector<std::pair<ChipType, std::uint64_t>> keys;
    // The registry iterates in key order, by chip type and then version, so comparing the whole
    // list proves that no key is absent and none is extra.
    for (const auto& entry : registry) {
        keys.push_back(entry.first);
    }
    EXPECT_EQ(keys, (std::vector<std::pair<ChipType, std::uint64_t>>{{ChipType::Morvanth, 1},
                                                                     {ChipType::Morvanth, 2},
                                                                     {ChipType::Morvanth, 3},
                                                                     {ChipType::Ilvo, 1},
                                                                     {ChipType::Tesk, 1}}));
    // The two chips give the same shape but each has a generator object of its own.
    EXPECT_NE(registry.at({ChipType::Ilvo, 1}).get(), registry.at({ChipType::Tesk, 1}).get());

    try {
        Masks::generatorFor(registry, chip(ChipType::Ilvo, 2));
        FAIL() << "no generator expected";
    } catch (const Vostra::LibUtils::RuntimeError& e) {
        EXPECT_THAT(e.wideMessage(), ::testing::HasSubstr(L"m_chip_version"));
    }
}

TEST(ChipMaskRegistry, NonPositiveResolutionIsRefusedByName)
{
    // NaN belongs here because it fails every comparison: a check written as resolution <= 0 would
    // let it through.
    for (const double resolution : {0.0, -6.75, std::nan("")}) {
        Config config;
        config.m_resolution = resolution;
        try {
            Masks::MaskV2Generator().generate(config);
            FAIL() << "refusal expected for " << resolution;
        } catch (const Vostra::LibUtils::RuntimeError& e) {
            EXPECT_THAT(e.wideMessage(), ::testing::HasSubstr(L"m_resolution"));
        }
    }
}

TEST(MaskDrawing, DrawsClippedShapesAndSkipsPixelsOutsideTheImage)
{
    Image image = Image::filled({6, 4}, 0.0);
    // In an image 6 wide and 4 high, (6, 0) and (0, 4) are one past the last column and row. They
    // must be skipped, which leaves one drawn pixel.
    Masks::setPixels(image, {{6, 0}, {0, 4}, {2, 1}}, 1.0);
    EXPECT_EQ(cv::countNonZero(image.mat()), 1);
    EXPECT_EQ(image.at({2, 1}), 1.0);

    Image rectangle = Image::filled({6, 4}, 0.0);
    // The second pair is a size, not a corner: 3 x 2 pixels from (1, 1) cover columns 1 to 3 and
    // rows 1 to 2.
    Masks::drawRectangle(rectangle, {1, 1}, {3, 2}, 1.0, true);
    EXPECT_EQ(cv::countNonZero(rectangle.mat()), 6);
    EXPECT_EQ(rectangle.at({3, 2}), 1.0);
    EXPECT_EQ(rectangle.at({4, 2}), 0.0);
    // A width of 0 draws nothing, so the count stays at 6.
    Masks::drawRectangle(rectangle, {0, 0}, {0, 3}, 1.0, true);
    EXPECT_EQ(cv::countNonZero(rectangle.mat()), 6);

    Image disc = Image::filled({5, 5}, 1.0);
    // The centre is the last pixel of the image, so most of the disc falls outside and is clipped.
    Masks::drawDisc(disc, {4, 4}, 2, 0.0, true);
    EXPECT_EQ(disc.at({4, 4}), 0.0);
    EXPECT_EQ(disc.at({0, 0}), 1.0);
}

TEST(ChamberMirroring, OddIlvoAndTeskChambersAreMirroredMorvanthNever)
{
    // The number after the row letter decides: odd is mirrored, even is not, and for Morvanth it
    // has no effect. An empty name counts as not mirrored.
    const struct {
        ChipType type;
        const wchar_t* name;
        bool mirrored;
    } cases[] = {
        {ChipType::Ilvo, L"B1", true},  {ChipType::Ilvo, L"B3", true},      {ChipType::Ilvo, L"B11", true},
        {ChipType::Ilvo, L"B2", false}, {ChipType::Ilvo, L"B10", false},    {ChipType::Tesk, L"A3", true},
        {ChipType::Ilvo, L"", false},   {ChipType::Morvanth, L"B1", false}, {ChipType::Morvanth, L"B3", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(isMirroredChamber(chip(c.type, 1), c.name), c.mirrored) << static_cast<int>(c.type);
    }
    // A name whose rest is not a number is an error rather than an unmirrored chamber.
    EXPECT_THROW(isMirroredChamber(chip(ChipType::Ilvo, 1), L"BX"), std::invalid_argument);
}
