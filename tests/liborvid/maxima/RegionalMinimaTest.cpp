#include "liborvid/analysis/maxima/RegionalMinima.h"

#include "itksupport/ItkImages.h"

#include <itkConnectedComponentImageFilter.h>
#include <itkRegionalMinimaImageFilter.h>

#include <gtest/gtest.h>
#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

using namespace Vostra::LibOrvid::Analysis::Maxima;
using Vostra::TestSupport::itkImageOf;
using Vostra::TestSupport::pixelsOf;

namespace {

using GreyImage = itk::Image<std::uint8_t, 2>;
using LabelImage = itk::Image<std::uint32_t, 2>;

struct Labelled {
    std::vector<std::uint32_t> labels;
    std::uint32_t count = 0;
};

// ITK's regional minima (flat regions counting as minima) labelled by its connected
// components, as the segmentation used them.
Labelled itkMinima(const std::vector<std::uint8_t>& grey, std::size_t width, std::size_t height, bool fully)
{
    auto minima = itk::RegionalMinimaImageFilter<GreyImage, GreyImage>::New();
    minima->SetInput(itkImageOf(grey, width, height));
    minima->SetFullyConnected(fully);
    auto components = itk::ConnectedComponentImageFilter<GreyImage, LabelImage>::New();
    components->SetInput(minima->GetOutput());
    components->SetFullyConnected(fully);
    components->Update();
    return {pixelsOf(components->GetOutput()), static_cast<std::uint32_t>(components->GetObjectCount())};
}

Labelled ownMinima(const std::vector<std::uint8_t>& grey, std::size_t width, std::size_t height, bool fully)
{
    Labelled result;
    result.labels.assign(grey.size(), 99);
    result.count = labelRegionalMinima(grey.data(), width, height, fully, result.labels.data());
    return result;
}

using Vostra::TestSupport::ImageShape;

} // namespace

// Random images of two to all 256 grey levels (large plateaus, many small ones, the brightest
// level included), of one pixel up to a few hundred a side, both connectivities: the same
// labels and count as ITK's pair of filters.
TEST(RegionalMinima, GiveItkMinimaLabelledByItsConnectedComponents)
{
    const ImageShape shapes[] = {{1, 1}, {1, 12}, {12, 1}, {2, 3}, {7, 7}, {31, 17}, {64, 64}, {257, 190}};
    std::mt19937 random(23);
    for (const ImageShape& shape : shapes) {
        for (const int levels : {2, 3, 6, 256}) {
            std::uniform_int_distribution<int> level(0, levels - 1);
            std::vector<std::uint8_t> grey(shape.width * shape.height);
            for (auto& pixel : grey) {
                pixel = static_cast<std::uint8_t>(255 - level(random) * (255 / (levels - 1)));
            }
            for (const bool fully : {true, false}) {
                const Labelled expected = itkMinima(grey, shape.width, shape.height, fully);
                const Labelled actual = ownMinima(grey, shape.width, shape.height, fully);
                EXPECT_EQ(actual.count, expected.count)
                    << shape.width << " x " << shape.height << ", " << levels << " levels, fully " << fully;
                EXPECT_TRUE(actual.labels == expected.labels)
                    << shape.width << " x " << shape.height << ", " << levels << " levels, fully " << fully;
            }
        }
    }
}

// Worked by hand: flat images are one minimum whatever their level; a plateau touching the
// edge is a minimum when nothing darker is beside it; diagonal neighbours count only when
// fully connected.
TEST(RegionalMinima, FlatImagesEdgesAndDiagonals)
{
    struct Case {
        const char* name;
        std::size_t width;
        std::vector<std::uint8_t> grey;
        bool fully;
        std::vector<std::uint32_t> labels;
    };
    const Case cases[] = {
        {"flat dark", 3, {0, 0, 0, 0, 0, 0}, true, {1, 1, 1, 1, 1, 1}},
        {"flat bright", 2, {255, 255, 255, 255}, false, {1, 1, 1, 1}},
        {"edge plateau", 4, {5, 5, 9, 9, 9, 9, 9, 2}, true, {1, 1, 0, 0, 0, 0, 0, 2}},
        {"diagonal pair, 8 neighbours", 3, {1, 9, 9, 9, 1, 9, 9, 9, 9}, true, {1, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"diagonal pair, 4 neighbours", 3, {1, 9, 9, 9, 1, 9, 9, 9, 9}, false, {1, 0, 0, 0, 2, 0, 0, 0, 0}},
        {"darker beside diagonally", 3, {9, 9, 9, 9, 4, 9, 9, 9, 3}, true, {0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"darker only diagonally, 4 neighbours", 3, {9, 9, 9, 9, 4, 9, 9, 9, 3}, false, {0, 0, 0, 0, 1, 0, 0, 0, 2}},
    };
    for (const Case& c : cases) {
        const std::size_t height = c.grey.size() / c.width;
        const Labelled actual = ownMinima(c.grey, c.width, height, c.fully);
        EXPECT_EQ(actual.labels, c.labels) << c.name;
        EXPECT_EQ(actual.count, *std::max_element(c.labels.begin(), c.labels.end())) << c.name;
        EXPECT_EQ(itkMinima(c.grey, c.width, height, c.fully).labels, c.labels) << c.name << " (ITK)";
    }
}

namespace {

// The labelling as it was done on one thread: a raster scan that gathers each plateau from its
// first pixel and numbers the minima as it meets them.
Labelled rasterScanMinima(const std::vector<std::uint8_t>& grey, std::size_t width, std::size_t height, bool fully)
{
    Labelled result;
    result.labels.assign(grey.size(), 0);
    std::vector<bool> reached(grey.size(), false);
    const auto level = [&](long x, long y) { return grey[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)]; };
    for (std::size_t start = 0; start < grey.size(); ++start) {
        if (reached[start]) {
            continue;
        }
        std::vector<std::size_t> plateau{start};
        reached[start] = true;
        bool minimum = true;
        for (std::size_t head = 0; head < plateau.size(); ++head) {
            const auto x = static_cast<long>(plateau[head] % width);
            const auto y = static_cast<long>(plateau[head] / width);
            for (long dy = -1; dy <= 1; ++dy) {
                for (long dx = -1; dx <= 1; ++dx) {
                    const long nx = x + dx;
                    const long ny = y + dy;
                    if ((dx == 0 && dy == 0) || (!fully && dx != 0 && dy != 0) || nx < 0 || ny < 0 ||
                        nx >= static_cast<long>(width) || ny >= static_cast<long>(height)) {
                        continue;
                    }
                    const std::size_t next = static_cast<std::size_t>(ny) * width + static_cast<std::size_t>(nx);
                    if (level(nx, ny) < level(x, y)) {
                        minimum = false;
                    } else if (level(nx, ny) == level(x, y) && !reached[next]) {
                        reached[next] = true;
                        plateau.push_back(next);
                    }
                }
            }
        }
        if (minimum) {
            ++result.count;
            for (const std::size_t pixel : plateau) {
                result.labels[pixel] = result.count;
            }
        }
    }
    return result;
}

struct MinimaCase {
    const char* name;
    std::size_t width;
    std::size_t height;
    std::vector<std::uint8_t> grey;
};

// Images whose plateaus cross the borders of any bands of rows: blocks of a level spanning
// several rows, vertical stripes through every band, diagonal lines that only corners join,
// noise of few levels, dark spots on the brightest background, one level throughout.
std::vector<MinimaCase> minimaCases()
{
    std::mt19937 random(41);
    std::vector<MinimaCase> cases;
    const auto add = [&](const char* name, std::size_t width, std::size_t height, auto&& levelAt) {
        MinimaCase c{name, width, height, std::vector<std::uint8_t>(width * height)};
        for (std::size_t y = 0; y < height; ++y) {
            for (std::size_t x = 0; x < width; ++x) {
                c.grey[y * width + x] = static_cast<std::uint8_t>(levelAt(x, y));
            }
        }
        cases.push_back(std::move(c));
    };
    std::uniform_int_distribution<int> byte(0, 255), few(0, 2), block(1, 9);
    for (const auto& [width, height] : {std::pair<std::size_t, std::size_t>{1, 1}, {1, 40}, {40, 1}, {2, 17},
                                        {23, 29}, {97, 61}, {300, 211}}) {
        add("noise of three levels", width, height, [&](std::size_t, std::size_t) { return few(random) * 100; });
        add("noise of all levels", width, height, [&](std::size_t, std::size_t) { return byte(random); });
        const int bw = block(random), bh = block(random);
        std::vector<int> blockLevels(256);
        for (int& l : blockLevels) {
            l = few(random) * 7 + 3;
        }
        add("blocks", width, height, [&](std::size_t x, std::size_t y) {
            return blockLevels[(x / static_cast<std::size_t>(bw) * 31 + y / static_cast<std::size_t>(bh) * 17) % 256];
        });
        add("stripes", width, height, [&](std::size_t x, std::size_t) { return x % 3 == 0 ? 10 : 20 + x % 2; });
        add("diagonals", width, height, [&](std::size_t x, std::size_t y) { return (x + y) % 5 == 0 ? 4 : 9; });
        add("antidiagonals", width, height,
            [&](std::size_t x, std::size_t y) { return (x + 1000 - y) % 4 == 0 ? 4 : (x + y) % 9 == 0 ? 2 : 9; });
        std::bernoulli_distribution spot(0.01);
        add("spots on the brightest level", width, height,
            [&](std::size_t, std::size_t) { return spot(random) ? byte(random) : 255; });
        add("one level", width, height, [&](std::size_t, std::size_t) { return 255; });
        add("one dark level", width, height, [&](std::size_t, std::size_t) { return 0; });
    }
    return cases;
}

} // namespace

// The rows are labelled in bands side by side and joined at the bands' borders: for any number
// of bands the labels and the count are those of the raster scan on one thread.
TEST(RegionalMinima, BandsOfRowsGiveTheLabelsOfOneRasterScan)
{
    const std::vector<MinimaCase> cases = minimaCases();
    const int workers = cv::getNumThreads();
    for (const int threads : {1, 2, 3, 7, workers}) {
        cv::setNumThreads(threads);
        for (const MinimaCase& c : cases) {
            for (const bool fully : {true, false}) {
                const Labelled expected = rasterScanMinima(c.grey, c.width, c.height, fully);
                const Labelled actual = ownMinima(c.grey, c.width, c.height, fully);
                EXPECT_EQ(actual.count, expected.count) << c.name << ", " << c.width << " x " << c.height << ", fully "
                                                        << fully << ", " << threads << " workers";
                EXPECT_TRUE(actual.labels == expected.labels) << c.name << ", " << c.width << " x " << c.height
                                                              << ", fully " << fully << ", " << threads << " workers";
            }
        }
    }
    cv::setNumThreads(workers);
}
