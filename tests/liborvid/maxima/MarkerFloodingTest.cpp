#include "liborvid/analysis/maxima/MarkerFlooding.h"

#include "itksupport/ItkImages.h"

#include <itkConnectedComponentImageFilter.h>
#include <itkMorphologicalWatershedFromMarkersImageFilter.h>
#include <itkRegionalMinimaImageFilter.h>
#include <opencv2/imgproc.hpp>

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

struct Field {
    std::size_t width = 0;
    std::size_t height = 0;
    std::vector<std::uint8_t> grey;
    std::vector<std::uint32_t> markers;
};

std::vector<std::uint32_t> itkWatershed(const Field& f, const FloodingOptions& options)
{
    auto filter = itk::MorphologicalWatershedFromMarkersImageFilter<GreyImage, LabelImage>::New();
    filter->SetInput(itkImageOf(f.grey, f.width, f.height));
    filter->SetMarkerImage(itkImageOf(f.markers, f.width, f.height));
    filter->SetFullyConnected(options.fullyConnected);
    filter->SetMarkWatershedLine(options.markWatershedLines);
    filter->Update();
    return pixelsOf(filter->GetOutput());
}

// One flooding for every test: each flood must leave nothing behind for the next one, of
// whatever size.
std::vector<std::uint32_t> flooded(const Field& f, const FloodingOptions& options)
{
    static MarkerFlooding flooding;
    std::vector<std::uint32_t> labels(f.width * f.height, 12345);
    flooding.flood({f.grey.data(), f.markers.data(), f.width, f.height}, options, labels.data());
    return labels;
}

// Grey levels drawn from [0, levels) (few levels give wide plateaus) and markers with labels
// 1 to `labels` on about one pixel in `sparsity`.
Field randomField(std::size_t width, std::size_t height, int levels, int sparsity, std::uint32_t labels, unsigned seed)
{
    std::mt19937 random(seed);
    Field f{width, height, {}, {}};
    std::uniform_int_distribution<int> grey(0, levels - 1);
    std::uniform_int_distribution<int> marked(0, sparsity - 1);
    std::uniform_int_distribution<std::uint32_t> label(1, labels);
    for (std::size_t i = 0; i < width * height; ++i) {
        f.grey.push_back(static_cast<std::uint8_t>(grey(random)));
        f.markers.push_back(marked(random) == 0 ? label(random) : 0);
    }
    return f;
}

// Smoothed noise, its regional minima labelled as markers: basins like those of a chamber.
Field basinField(std::size_t width, std::size_t height, unsigned seed)
{
    cv::Mat noise(static_cast<int>(height), static_cast<int>(width), CV_32F);
    cv::randu(noise, 0.0, 1.0);
    cv::theRNG().state = seed;
    cv::randu(noise, 0.0, 1.0);
    cv::GaussianBlur(noise, noise, {0, 0}, 3.0);
    cv::normalize(noise, noise, 0.0, 255.0, cv::NORM_MINMAX);
    cv::Mat grey;
    noise.convertTo(grey, CV_8U);
    Field f{width, height, {}, {}};
    f.grey.assign(grey.datastart, grey.dataend);

    auto minima = itk::RegionalMinimaImageFilter<GreyImage, GreyImage>::New();
    minima->SetInput(itkImageOf(f.grey, f.width, f.height));
    minima->SetFullyConnected(true);
    auto components = itk::ConnectedComponentImageFilter<GreyImage, LabelImage>::New();
    components->SetInput(minima->GetOutput());
    components->SetFullyConnected(true);
    components->Update();
    f.markers = pixelsOf(components->GetOutput());
    return f;
}

const FloodingOptions everyOption[] = {{true, false}, {true, true}, {false, false}, {false, true}};

void expectSameAsItk(const Field& f)
{
    for (const FloodingOptions& options : everyOption) {
        SCOPED_TRACE(testing::Message() << f.width << " x " << f.height << ", fully connected "
                                        << options.fullyConnected << ", lines " << options.markWatershedLines);
        EXPECT_EQ(flooded(f, options), itkWatershed(f, options));
    }
}

} // namespace

TEST(MarkerFlooding, GivesItkLabelsOnRandomImagesOfEveryShape)
{
    struct Case {
        std::size_t width, height;
        int levels, sparsity;
        std::uint32_t labels;
    };
    const Case cases[] = {
        {1, 1, 256, 1, 1},   {1, 1, 256, 1000, 3}, {1, 9, 4, 3, 2},      {11, 1, 4, 3, 2},
        {2, 2, 2, 2, 3},     {13, 9, 256, 7, 4},   {13, 9, 3, 7, 4},     {64, 48, 256, 40, 30},
        {64, 48, 2, 40, 30}, {50, 37, 8, 1, 5},    {50, 37, 8, 2000, 1}, {97, 61, 16, 150, 200},
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        expectSameAsItk(randomField(c.width, c.height, c.levels, c.sparsity, c.labels, seed++));
    }
}

TEST(MarkerFlooding, GivesItkLabelsWithLabelsOfEveryWidth)
{
    // Labels just below and beyond the 23 bits of the packed cells, and far beyond.
    expectSameAsItk(randomField(40, 30, 8, 3, (1u << 23) - 2, 21));
    expectSameAsItk(randomField(40, 30, 8, 3, 1u << 23, 22));
    expectSameAsItk(randomField(33, 21, 64, 4, 1u << 31, 23));
}

TEST(MarkerFlooding, GivesItkLabelsWhenALevelQueuesTensOfThousandsOfPixels)
{
    // Few grey levels over a large image: each level's queue runs over many blocks of the
    // queues' memory, and the pixels pushed while a level is served join its end.
    expectSameAsItk(randomField(300, 200, 2, 500, 40, 31));
    expectSameAsItk(randomField(257, 131, 3, 20000, 3, 32));
    // One level and a single marker: every other pixel is queued, at that level.
    Field flat = randomField(211, 173, 1, 1, 1, 33);
    std::fill(flat.markers.begin(), flat.markers.end(), 0u);
    flat.markers[flat.markers.size() / 2 + 17] = 5;
    expectSameAsItk(flat);
}

TEST(MarkerFlooding, GivesItkLabelsOnBasinsMarkedAtTheirMinima)
{
    expectSameAsItk(basinField(160, 120, 7));
    expectSameAsItk(basinField(241, 97, 8));
}

TEST(MarkerFlooding, GivesItkLabelsOnAnImageWhoseCellsAreWrittenInBands)
{
    // Over a million cells, which are filled and read back in bands of rows side by side; the
    // last band is a short one.
    expectSameAsItk(basinField(1301, 811, 9));
}

TEST(MarkerFlooding, WithoutMarkersNothingIsLabelled)
{
    Field f = randomField(9, 7, 256, 1, 1, 3);
    std::fill(f.markers.begin(), f.markers.end(), 0u);
    for (const FloodingOptions& options : everyOption) {
        EXPECT_EQ(flooded(f, options), std::vector<std::uint32_t>(63, 0));
    }
}

namespace {

// `topShare` of the pixels (in percent) at the top grey level 255, the others drawn from
// [0, levels); markers as in randomField, at any grey level.
Field plateauField(std::size_t width, std::size_t height, int levels, int topShare, int sparsity, std::uint32_t labels,
                   unsigned seed)
{
    Field f = randomField(width, height, levels, sparsity, labels, seed);
    std::mt19937 random(seed + 1000);
    std::uniform_int_distribution<int> percent(0, 99);
    for (std::uint8_t& grey : f.grey) {
        grey = percent(random) < topShare ? 255 : grey;
    }
    return f;
}

// Basins marked at their minima, their crests cut off at 255: droplets on a plateau.
Field dropletField(std::size_t width, std::size_t height, std::uint8_t cut, unsigned seed)
{
    Field f = basinField(width, height, seed);
    for (std::uint8_t& grey : f.grey) {
        grey = grey >= cut ? 255 : grey;
    }
    return f;
}

void expectSplitLikeWhole(const Field& f)
{
    for (const bool fullyConnected : {true, false}) {
        SCOPED_TRACE(testing::Message() << f.width << " x " << f.height << ", fully connected " << fullyConnected);
        FloodingOptions whole{fullyConnected, true};
        whole.split = FloodingOptions::Split::never;
        FloodingOptions split = whole;
        split.split = FloodingOptions::Split::always;
        EXPECT_EQ(flooded(f, split), flooded(f, whole));
    }
}

} // namespace

TEST(MarkerFlooding, WithLinesGivesTheSameLabelsSplitAsWhole)
{
    struct Case {
        std::size_t width, height;
        int levels, topShare, sparsity;
        std::uint32_t labels;
    };
    const Case cases[] = {
        // Tiny images, one band or a few.
        {1, 1, 256, 0, 1, 1},
        {1, 9, 4, 50, 3, 2},
        {11, 1, 4, 50, 3, 2},
        {13, 9, 256, 40, 7, 4},
        // Many small units, few levels (plateaus below the top too), sparse and dense markers.
        {64, 48, 8, 50, 10, 30},
        {97, 61, 3, 45, 2, 200},
        {150, 130, 256, 50, 1, 1000},
        {150, 130, 16, 55, 300, 20},
        // Markers mostly on the top plateau.
        {120, 90, 8, 90, 5, 50},
        // One unit that spans the whole image.
        {140, 100, 16, 10, 50, 40},
        {200, 150, 2, 5, 2000, 3},
        // No pixel at the top, and every pixel at the top.
        {90, 70, 255, 0, 40, 25},
        {90, 70, 1, 100, 40, 25},
        // Tall: many bands, units crossing their borders.
        {40, 700, 8, 40, 20, 100},
    };
    unsigned seed = 101;
    for (const Case& c : cases) {
        expectSplitLikeWhole(plateauField(c.width, c.height, c.levels, c.topShare, c.sparsity, c.labels, seed++));
    }
    // Droplets on the plateau, more and less of them cut off.
    expectSplitLikeWhole(dropletField(300, 220, 150, 111));
    expectSplitLikeWhole(dropletField(257, 399, 90, 112));
    // Labels too wide for the packed cells.
    expectSplitLikeWhole(plateauField(80, 60, 8, 50, 3, 1u << 30, 113));
}
