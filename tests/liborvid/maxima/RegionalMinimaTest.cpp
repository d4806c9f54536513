#include "liborvid/analysis/maxima/RegionalMinima.h"

#include "itksupport/ItkImages.h"

#include <itkConnectedComponentImageFilter.h>
#include <itkRegionalMinimaImageFilter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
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

struct Shape {
    std::size_t width;
    std::size_t height;
};

} // namespace

// Random images of two to all 256 grey levels (large plateaus, many small ones, the brightest
// level included), of one pixel up to a few hundred a side, both connectivities: the same
// labels and count as ITK's pair of filters.
TEST(RegionalMinima, GiveItkMinimaLabelledByItsConnectedComponents)
{
    const Shape shapes[] = {{1, 1}, {1, 12}, {12, 1}, {2, 3}, {7, 7}, {31, 17}, {64, 64}, {257, 190}};
    std::mt19937 random(23);
    for (const Shape& shape : shapes) {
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
