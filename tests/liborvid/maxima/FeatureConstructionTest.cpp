#include "liborvid/analysis/maxima/FeatureConstruction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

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

// The box search step by step: the coordinates as doubles, their extents at each angle, the
// whole list turned by pi/8 between the angles.
Vostra::LibImageProcessing::OrientedBox boxTurningTheList(const std::vector<SizePoint>& pixels)
{
    const double pi = 3.14159265359;
    std::vector<double> xs, ys;
    for (const auto& p : pixels) {
        xs.push_back(static_cast<double>(p.x()));
        ys.push_back(static_cast<double>(p.y()));
    }
    Vostra::LibImageProcessing::OrientedBox box;
    box.width = box.length = std::numeric_limits<double>::max();
    for (double a = 0.0; a < pi / 2; a += pi / 8) {
        const auto [minX, maxX] = std::minmax_element(xs.begin(), xs.end());
        const auto [minY, maxY] = std::minmax_element(ys.begin(), ys.end());
        const double dx = *maxX - *minX;
        const double dy = *maxY - *minY;
        const double shorter = std::min(dx, dy);
        const double longer = dx >= dy ? dx : dy;
        if (shorter < box.width || (shorter == box.width && longer > box.length)) {
            box.width = shorter;
            box.length = longer;
            box.angle = a;
        }
        for (std::size_t i = 0; i < xs.size(); ++i) {
            const double x = xs[i];
            const double y = ys[i];
            xs[i] = std::cos(pi / 8) * x - std::sin(pi / 8) * y;
            ys[i] = std::cos(pi / 8) * y + std::sin(pi / 8) * x;
        }
    }
    return box;
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// Random discs, bars and scattered pixels, near the origin and far from it: the box of the
// list turned step by step, bit for bit.
TEST(FeatureConstruction, BoxIsTheOneOfTheListTurnedStepByStep)
{
    std::mt19937 random(17);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int zone = 0; zone < 300; ++zone) {
        const auto originX = static_cast<std::size_t>(unit(random) * (zone % 2 ? 5000.0 : 20.0));
        const auto originY = static_cast<std::size_t>(unit(random) * (zone % 3 ? 4000.0 : 20.0));
        std::vector<SizePoint> pixels;
        const int kind = zone % 3;
        const double r = 1.0 + 15.0 * unit(random);
        for (std::size_t y = 0; y < 40; ++y) {
            for (std::size_t x = 0; x < 40; ++x) {
                const double dx = static_cast<double>(x) - 20.0;
                const double dy = static_cast<double>(y) - 20.0;
                const bool inside = kind == 0   ? dx * dx + dy * dy <= r * r
                                    : kind == 1 ? std::abs(dx * std::sin(r) - dy * std::cos(r)) < 1.5 && dx * dx + dy * dy < 300
                                                : unit(random) < 0.05;
                if (inside) {
                    pixels.emplace_back(originX + x, originY + y);
                }
            }
        }
        if (pixels.empty()) {
            continue;
        }
        const auto expected = boxTurningTheList(pixels);
        const auto actual = featureFromPixels(pixels).box;
        EXPECT_TRUE(sameBits(actual.width, expected.width) && sameBits(actual.length, expected.length) &&
                    sameBits(actual.angle, expected.angle))
            << "zone " << zone << ": " << actual.width << " " << actual.length << " " << actual.angle << " vs "
            << expected.width << " " << expected.length << " " << expected.angle;
    }
}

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

TEST(FeaturesFromLabels, ZonesThatInterleaveGiveTheFeaturesOfTheirOwnPixelsInBothLabelWidths)
{
    // Zones scattered over bands of rows and over each other's boxes (labels drawn at random,
    // some skipped, 0 among them); each feature must be the one of its label's pixels in
    // row-major order, gathered naively.
    struct Shape {
        std::size_t width, height;
        std::uint32_t labels;
    };
    const Shape shapes[] = {{1, 1, 1}, {1, 23, 3}, {29, 1, 4}, {37, 29, 6}, {64, 130, 40}};
    std::mt19937 random(11);
    for (const Shape& shape : shapes) {
        std::uniform_int_distribution<std::uint32_t> label(0, shape.labels);
        std::vector<std::uint32_t> labels(shape.width * shape.height);
        for (auto& l : labels) {
            l = label(random);
            l = l == 2 ? 1 : l;
        }
        std::vector<std::vector<SizePoint>> naive(shape.labels + 1);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            naive[labels[i]].emplace_back(i % shape.width, i / shape.width);
        }
        std::vector<Vostra::LibImageProcessing::Feature> expected;
        for (const auto& pixels : naive) {
            if (!pixels.empty()) {
                expected.push_back(featureFromPixels(pixels));
            }
        }
        const auto narrow = featuresFromLabels(labels.data(), shape.width, shape.height);
        const auto wide = featuresFromLabels(LabelImage{shape.width, shape.height, {labels.begin(), labels.end()}});
        for (const auto* features : {&narrow, &wide}) {
            SCOPED_TRACE(testing::Message() << shape.width << " x " << shape.height);
            ASSERT_EQ(features->size(), expected.size());
            for (std::size_t k = 0; k < expected.size(); ++k) {
                EXPECT_EQ((*features)[k].pixels, expected[k].pixels) << "zone " << k;
                EXPECT_EQ((*features)[k].perimeter, expected[k].perimeter) << "zone " << k;
                EXPECT_EQ((*features)[k].box.width, expected[k].box.width) << "zone " << k;
                EXPECT_EQ((*features)[k].box.center, expected[k].box.center) << "zone " << k;
            }
        }
    }
}
