#include "liborvid/analysis/maxima/FeatureConstruction.h"

#include <gtest/gtest.h>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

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

// The perimeter as measured on the whole image: the zone drawn in black on its box with a
// 10-pixel white border, every contour of cv::findContours(RETR_LIST, TC89_L1) measured, the
// first one shorter than the limit taken, else the shortest.
double perimeterOfAllContours(const std::vector<SizePoint>& pixels, const PixelBoundingBox& box)
{
    const int border = 10;
    const int rows = static_cast<int>(box.max.y() - box.min.y()) + 2 * border + 1;
    const int cols = static_cast<int>(box.max.x() - box.min.x()) + 2 * border + 1;
    cv::Mat image(rows, cols, CV_8U, cv::Scalar(255));
    for (const auto& p : pixels) {
        image.at<unsigned char>(static_cast<int>(p.y() - box.min.y()) + border,
                                static_cast<int>(p.x() - box.min.x()) + border) = 0;
    }
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(image, contours, cv::RETR_LIST, cv::CHAIN_APPROX_TC89_L1);
    const double limit = static_cast<double>(rows + cols) * 2 * 0.975;
    double smallest = std::numeric_limits<double>::max();
    for (const auto& contour : contours) {
        const double length = cv::arcLength(contour, true);
        if (length < limit) {
            return length;
        }
        smallest = std::min(smallest, length);
    }
    return contours.empty() ? 0.0 : smallest;
}

// A zone drawn on a grid of cells, true for the zone's pixels, placed at an origin.
struct ZoneGrid {
    std::size_t width;
    std::size_t height;
    std::vector<char> cells;

    ZoneGrid(std::size_t w, std::size_t h, bool value) : width(w), height(h), cells(w * h, value) {}

    void set(long x, long y, bool value)
    {
        if (x >= 0 && y >= 0 && static_cast<std::size_t>(x) < width && static_cast<std::size_t>(y) < height) {
            cells[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] = value;
        }
    }

    void disc(double cx, double cy, double r, bool value)
    {
        for (long y = static_cast<long>(cy - r) - 1; y <= static_cast<long>(cy + r) + 1; ++y) {
            for (long x = static_cast<long>(cx - r) - 1; x <= static_cast<long>(cx + r) + 1; ++x) {
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) {
                    set(x, y, value);
                }
            }
        }
    }

    std::vector<SizePoint> pixels(std::size_t originX, std::size_t originY) const
    {
        std::vector<SizePoint> list;
        for (std::size_t y = 0; y < height; ++y) {
            for (std::size_t x = 0; x < width; ++x) {
                if (cells[y * width + x]) {
                    list.emplace_back(originX + x, originY + y);
                }
            }
        }
        return list;
    }
};

// Each feature of the labels must be the one of its label's pixels in row-major order,
// gathered naively, with the 32- and the 64-bit labels alike.
void expectFeaturesOfNaivelyGatheredZones(const std::vector<std::uint32_t>& labels, std::size_t width,
                                          std::size_t height, std::uint32_t maxLabel)
{
    std::vector<std::vector<SizePoint>> naive(maxLabel + 1);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        naive[labels[i]].emplace_back(i % width, i / width);
    }
    std::vector<Vostra::LibImageProcessing::Feature> expected;
    for (const auto& pixels : naive) {
        if (!pixels.empty()) {
            expected.push_back(featureFromPixels(pixels));
        }
    }
    const auto narrow = featuresFromLabels(labels.data(), width, height);
    const auto wide = featuresFromLabels(LabelImage{width, height, {labels.begin(), labels.end()}});
    for (const auto* features : {&narrow, &wide}) {
        ASSERT_EQ(features->size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ((*features)[k].pixels, expected[k].pixels) << "zone " << k;
            EXPECT_EQ((*features)[k].perimeter, expected[k].perimeter) << "zone " << k;
            EXPECT_EQ((*features)[k].area, expected[k].area) << "zone " << k;
            EXPECT_EQ((*features)[k].box.width, expected[k].box.width) << "zone " << k;
            EXPECT_EQ((*features)[k].box.length, expected[k].box.length) << "zone " << k;
            EXPECT_EQ((*features)[k].box.angle, expected[k].box.angle) << "zone " << k;
            EXPECT_EQ((*features)[k].box.center, expected[k].box.center) << "zone " << k;
        }
    }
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
        SCOPED_TRACE(testing::Message() << shape.width << " x " << shape.height);
        expectFeaturesOfNaivelyGatheredZones(labels, shape.width, shape.height, shape.labels);
    }
}

TEST(FeaturesFromLabels, TheLargestLabelCountsWhereverItLiesInALargeImage)
{
    // The largest label is looked for in parts of the image side by side, many labels at a
    // time; one pixel holds it, at the first pixel, on either side of a part's border, among
    // the last pixels that fill no whole step, or at the last pixel. It is a small label, or one
    // with the top bit set (an unsigned comparison), which gives its feature after the other.
    struct Case {
        std::size_t width;
        std::size_t height;
        std::uint32_t largest;
    };
    const Case cases[] = {{700, 400, 2}, {701, 401, 2}, {701, 401, 0x80000001u}};
    for (const Case& c : cases) {
        const std::size_t count = c.width * c.height;
        const std::size_t places[] = {0, (std::size_t{1} << 18) - 1, std::size_t{1} << 18, count - 7, count - 1};
        for (const std::size_t place : places) {
            SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.largest << " at " << place);
            std::vector<std::uint32_t> labels(count, 1);
            labels[place] = c.largest;
            const auto features = featuresFromLabels(labels.data(), c.width, c.height);
            ASSERT_EQ(features.size(), 2u);
            EXPECT_EQ(features[1].pixels, (std::vector<SizePoint>{{place % c.width, place / c.width}}));
        }
    }
}

TEST(FeaturesFromLabels, WideZonesGatheredByBandsOfRowsGiveTheFeaturesOfTheirOwnPixels)
{
    // Zones of 4 MiB of pixels and more are gathered band by band: a background round small
    // discs that straddle the bands' borders, and two combs whose teeth alternate along every
    // row, with a third label sprinkled over them; for one worker, a few, and all of them.
    std::mt19937 random(5);
    std::vector<std::uint32_t> background(800 * 400, 9);
    std::uniform_int_distribution<int> x(-5, 805), y(-5, 405), r(0, 6);
    for (std::uint32_t zone = 1; zone <= 120; ++zone) {
        const int cx = x(random), cy = y(random), radius = r(random);
        for (int py = std::max(0, cy - radius); py <= std::min(399, cy + radius); ++py) {
            for (int px = std::max(0, cx - radius); px <= std::min(799, cx + radius); ++px) {
                if ((px - cx) * (px - cx) + (py - cy) * (py - cy) <= radius * radius) {
                    background[static_cast<std::size_t>(py) * 800 + static_cast<std::size_t>(px)] = zone % 8;
                }
            }
        }
    }
    std::vector<std::uint32_t> combs(1100 * 501);
    std::bernoulli_distribution sprinkled(0.02);
    for (std::size_t i = 0; i < combs.size(); ++i) {
        combs[i] = sprinkled(random) ? 3 : 1 + static_cast<std::uint32_t>((i % 1100 / 37 + i / 1100 / 23) % 2);
    }
    const int workers = cv::getNumThreads();
    for (const int threads : {1, 3, workers}) {
        cv::setNumThreads(threads);
        SCOPED_TRACE(testing::Message() << threads << " workers");
        expectFeaturesOfNaivelyGatheredZones(background, 800, 400, 9);
        expectFeaturesOfNaivelyGatheredZones(combs, 1100, 501, 3);
    }
    cv::setNumThreads(workers);
}

namespace {

struct ZoneCase {
    std::string name;
    std::vector<SizePoint> pixels;
};

// Background-like zones: a block pierced by random holes, some of them open to the outside,
// some holding an island of the zone, some islands pierced again.
ZoneGrid piercedBlock(std::mt19937& random, std::size_t width, std::size_t height, int holes)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    ZoneGrid grid(width, height, true);
    for (int k = 0; k < holes; ++k) {
        const double cx = -4.0 + unit(random) * static_cast<double>(width + 8);
        const double cy = -4.0 + unit(random) * static_cast<double>(height + 8);
        const double r = 0.5 + 7.0 * unit(random);
        grid.disc(cx, cy, r, false);
        if (r > 3.0 && k % 3 == 0) {
            grid.disc(cx, cy, r - 2.0, true);
            if (r > 5.0) {
                grid.disc(cx + 0.3, cy, 1.0, false);
            }
        }
    }
    return grid;
}

ZoneGrid noise(std::mt19937& random, std::size_t width, std::size_t height, double density)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    ZoneGrid grid(width, height, false);
    for (auto& cell : grid.cells) {
        cell = unit(random) < density;
    }
    return grid;
}

ZoneGrid nestedRings(std::size_t levels)
{
    const std::size_t size = 4 * levels + 1;
    ZoneGrid grid(size, size, false);
    for (std::size_t y = 0; y < size; ++y) {
        for (std::size_t x = 0; x < size; ++x) {
            const std::size_t ring = std::min({x, y, size - 1 - x, size - 1 - y}) / 2;
            grid.cells[y * size + x] = ring % 2 == 0;
        }
    }
    return grid;
}

ZoneGrid fromRows(const std::vector<std::string>& rows)
{
    ZoneGrid grid(rows.front().size(), rows.size(), false);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            grid.cells[y * grid.width + x] = rows[y][x] == '#';
        }
    }
    return grid;
}

std::vector<ZoneCase> zoneTable()
{
    std::vector<ZoneCase> table;
    std::mt19937 random(23);
    auto add = [&table](std::string name, const ZoneGrid& grid, std::size_t originX, std::size_t originY) {
        table.push_back({std::move(name), grid.pixels(originX, originY)});
    };
    add("one pixel at the image corner", fromRows({"#"}), 0, 0);
    add("one pixel", fromRows({"#"}), 7, 3);
    add("one-pixel hole", fromRows({"###", "#.#", "###"}), 0, 5);
    add("corners touching", fromRows({"##..", "##..", "..##", "..##"}), 2, 0);
    add("holes touching at corners", fromRows({"#####", "#.#.#", "##.##", "#.#.#", "#####"}), 4, 4);
    add("staircase", fromRows({"#....", ".#...", "..#..", "...#.", "....#"}), 1, 1);
    add("checkerboard", fromRows({"#.#.#.#", ".#.#.#.", "#.#.#.#", ".#.#.#.", "#.#.#.#"}), 0, 9);
    add("ring open at a corner", fromRows({"####.", "#..#.", "#..##", "####."}), 3, 0);
    add("nested rings", nestedRings(6), 0, 0);
    add("nested rings away from the origin", nestedRings(9), 40, 17);
    for (int seed = 0; seed < 12; ++seed) {
        const std::size_t origin = seed % 2 == 0 ? 0 : 100 + static_cast<std::size_t>(seed);
        add("noise " + std::to_string(seed), noise(random, 20 + 7 * static_cast<std::size_t>(seed), 15 + 3 * static_cast<std::size_t>(seed), 0.3 + 0.04 * seed), origin, origin / 2);
    }
    for (int seed = 0; seed < 6; ++seed) {
        const std::size_t origin = seed % 2 == 0 ? 0 : 3000;
        add("pierced block " + std::to_string(seed), piercedBlock(random, 120 + 60 * static_cast<std::size_t>(seed), 90 + 30 * static_cast<std::size_t>(seed), 40 + 40 * seed), origin, origin + 1);
    }
    // Borders of a block whose sides add up to about 1600 pixels or more reach the limit.
    ZoneGrid block(1000, 700, true);
    add("block whose outline reaches the limit", block, 5, 5);
    ZoneGrid blockAndHole = block;
    blockAndHole.disc(990.0, 690.0, 2.0, false);
    add("block with a hole near its end", blockAndHole, 0, 0);
    ZoneGrid blockBelowSpeck(1400, 912, false);
    for (std::size_t y = 12; y < 912; ++y) {
        std::fill_n(blockBelowSpeck.cells.begin() + static_cast<long>(y * 1400), 1400, true);
    }
    blockBelowSpeck.disc(3.0, 3.0, 2.0, true);
    add("long border met last, after a short one", blockBelowSpeck, 1, 0);
    add("far from the origin", piercedBlock(random, 50, 40, 20), std::size_t{1} << 33, (std::size_t{1} << 34) + 5);
    return table;
}

} // namespace

// Each zone is measured against the perimeter of the whole image's contour list, bit for bit,
// through both entries; the box against the list turned step by step.
TEST(FeatureConstruction, PerimeterIsTheOneOfTheWholeImagesContourList)
{
    for (const ZoneCase& zone : zoneTable()) {
        SCOPED_TRACE(zone.name);
        ASSERT_FALSE(zone.pixels.empty());
        const PixelBoundingBox box = pixelBoundingBox(zone.pixels);
        const double expected = perimeterOfAllContours(zone.pixels, box);
        EXPECT_TRUE(sameBits(contourPerimeter(zone.pixels, box), expected))
            << contourPerimeter(zone.pixels, box) << " vs " << expected;
        const auto feature = featureFromPixels(zone.pixels);
        EXPECT_TRUE(sameBits(feature.perimeter, expected)) << feature.perimeter << " vs " << expected;
        const auto turned = boxTurningTheList(zone.pixels);
        EXPECT_TRUE(sameBits(feature.box.width, turned.width) && sameBits(feature.box.length, turned.length) &&
                    sameBits(feature.box.angle, turned.angle));
    }
}

// A list out of row-major order, with pixels given twice, measures as the drawn zone; a box
// wider than the pixels gives the image of that box.
TEST(FeatureConstruction, PerimeterOfAnyListIsTheOneOfTheDrawnZone)
{
    std::mt19937 random(5);
    const ZoneGrid grid = piercedBlock(random, 80, 60, 30);
    std::vector<SizePoint> pixels = grid.pixels(10, 20);
    const PixelBoundingBox box = pixelBoundingBox(pixels);
    std::vector<SizePoint> shuffled = pixels;
    shuffled.insert(shuffled.end(), pixels.begin(), pixels.begin() + 50);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    EXPECT_TRUE(sameBits(contourPerimeter(shuffled, box), perimeterOfAllContours(pixels, box)));
    EXPECT_TRUE(sameBits(featureFromPixels(shuffled).perimeter, perimeterOfAllContours(pixels, box)));
    const PixelBoundingBox wider{{0, 3}, {box.max.x() + 7, box.max.y() + 2}};
    EXPECT_TRUE(sameBits(contourPerimeter(pixels, wider), perimeterOfAllContours(pixels, wider)));
    EXPECT_TRUE(sameBits(contourPerimeter({}, wider), perimeterOfAllContours({}, wider)));
}
