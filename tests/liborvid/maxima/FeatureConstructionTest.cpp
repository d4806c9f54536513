#include "liborvid/analysis/maxima/FeatureConstruction.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vostra::LibOrvid::Analysis::Maxima;
using Vostra::LibUtils::SizePoint;

namespace {

std::vector<SizePoint> rectangle(std::size_t x0, std::size_t y0, std::size_t width, std::size_t height)
{
    std::vector<SizePoint> pixels;
    for (std::size_t y = y0; y < y0 + height; ++y) {
        for (std::size_t x = x0; x < x0 + width; ++x) {
            pixels.emplace_back(x, y);
        }
    }
    return pixels;
}

} // namespace

TEST(FeatureConstruction, SinglePixelHasAZeroBoxAtTheFirstAngle)
{
    const auto feature = featureFromPixels({{7, 3}});
    EXPECT_EQ(feature.box.center, (SizePoint{7, 3}));
    EXPECT_EQ(feature.box.width, 0.0);
    EXPECT_EQ(feature.box.length, 0.0);
    EXPECT_EQ(feature.box.angle, 0.0);
    EXPECT_EQ(feature.area, 1.0);
}

TEST(FeatureConstruction, AxisAlignedRectangleKeepsAngleZeroWithItsExtents)
{
    const auto feature = featureFromPixels(rectangle(20, 30, 10, 4));
    EXPECT_EQ(feature.box.width, 3.0);
    EXPECT_EQ(feature.box.length, 9.0);
    EXPECT_EQ(feature.box.angle, 0.0);
    EXPECT_EQ(feature.area, 40.0);
    EXPECT_EQ(feature.box.center, (SizePoint{(20 + 29) * 10 * 4 / 2 / 40, (30 + 33) * 10 * 4 / 2 / 40}));
    // The contour runs round the rectangle on the pixels just outside it, its corners cut.
    EXPECT_GT(feature.perimeter, 2.0 * (9 + 3));
    EXPECT_LT(feature.perimeter, 2.0 * (11 + 5));
}

TEST(FeatureConstruction, DiagonalBarIsNarrowestTurnedByAQuarterOfPi)
{
    std::vector<SizePoint> bar;
    for (std::size_t k = 0; k < 12; ++k) {
        bar.emplace_back(10 + k, 10 + k);
    }
    const auto feature = featureFromPixels(bar);
    EXPECT_DOUBLE_EQ(feature.box.angle, 2 * 3.14159265359 / 8);
    EXPECT_NEAR(feature.box.width, 0.0, 1e-9);
    EXPECT_NEAR(feature.box.length, 11 * std::sqrt(2.0), 1e-9);
}

TEST(FeatureConstruction, EmptyListGivesAnAllZeroFeature)
{
    const auto feature = featureFromPixels({});
    EXPECT_TRUE(feature.pixels.empty());
    EXPECT_EQ(feature.area, 0.0);
    EXPECT_EQ(feature.perimeter, 0.0);
    EXPECT_EQ(feature.box.center, (SizePoint{0, 0}));
}

TEST(FeaturesFromLabels, OneFeaturePerLabelInAscendingLabelOrderWithRowMajorPixels)
{
    // 4 x 3 labels; the second image uses label values far beyond the pixel count.
    const std::vector<std::uint64_t> small{5, 5, 2, 2, 9, 5, 2, 2, 9, 9, 9, 2};
    for (const std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{1} << 40}) {
        LabelImage image{4, 3, {}};
        for (const auto label : small) {
            image.labels.push_back(label + offset);
        }
        const auto features = featuresFromLabels(image);
        ASSERT_EQ(features.size(), 3u);
        EXPECT_EQ(features[0].pixels, (std::vector<SizePoint>{{2, 0}, {3, 0}, {2, 1}, {3, 1}, {3, 2}}));
        EXPECT_EQ(features[1].pixels, (std::vector<SizePoint>{{0, 0}, {1, 0}, {1, 1}}));
        EXPECT_EQ(features[2].pixels, (std::vector<SizePoint>{{0, 1}, {0, 2}, {1, 2}, {2, 2}}));
        EXPECT_EQ(features[2].area, 4.0);
    }
}
