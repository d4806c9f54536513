#include "liborvid/analysis/maxima/BasinFlooding.h"

#include "chambergen/ChamberGenerator.h"
#include "liborvid/analysis/maxima/GradientMagnitude.h"
#include "liborvid/analysis/maxima/GreyMedian.h"
#include "liborvid/analysis/maxima/InvertedGrey.h"
#include "liborvid/analysis/maxima/MarkerFlooding.h"
#include "liborvid/analysis/maxima/RegionalMinima.h"
#include "liborvid/analysis/maxima/ZoneSegmentation.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace Vostra;
using namespace Vostra::LibOrvid::Analysis::Maxima;
using LibImageProcessing::Image;

namespace {

using Grey = std::vector<std::uint8_t>;
using Labels = std::vector<std::uint32_t>;

// The two floods over the whole image, one after the other, as the segmentation ran them
// before they went basin by basin.
Labels wholeImageZonesAndBackground(const BasinFloodingInput& in, const Labels& markers)
{
    MarkerFlooding flooding;
    const FloodingOptions options{in.fullyConnected, false};
    Labels zones(markers.size());
    flooding.flood({in.zoneGrey, markers.data(), in.width, in.height}, options, zones.data());
    for (std::size_t i = 0; i < zones.size(); ++i) {
        const bool line = markers[i] == in.background;
        zones[i] = zones[i] == in.background && !line ? 0 : zones[i];
    }
    Labels labels(markers.size());
    flooding.flood({in.backgroundGrey, zones.data(), in.width, in.height}, options, labels.data());
    return labels;
}

// The basins and lines of the flood with lines of `grey` from the regional minima of
// `minimaGrey`, and the markers of the next flood: the minima, and the background on the lines.
struct Basins {
    Labels basins;
    Labels markers;
    std::uint32_t background = 0;
};

Basins floodWithLines(const Grey& minimaGrey, const Grey& grey, std::size_t width, std::size_t height,
                      bool fullyConnected)
{
    Basins b;
    b.markers.resize(width * height);
    b.background = labelRegionalMinima(minimaGrey.data(), width, height, fullyConnected, b.markers.data()) + 1;
    b.basins.resize(width * height);
    MarkerFlooding().flood({grey.data(), b.markers.data(), width, height}, {fullyConnected, true}, b.basins.data());
    for (std::size_t i = 0; i < b.markers.size(); ++i) {
        b.markers[i] = b.basins[i] == 0 ? b.background : b.markers[i];
    }
    return b;
}

// Grey levels from [0, levels), smoothed by a Gaussian of that sigma (none at 0), or of
// another sigma down the columns: few levels give wide plateaus, no smoothing many small
// basins, smoothing down the columns tall and narrow ones.
Grey randomGrey(std::size_t width, std::size_t height, int levels, double sigma, std::mt19937& random,
                double sigmaDown = 0.0)
{
    cv::Mat noise(static_cast<int>(height), static_cast<int>(width), CV_32F);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    for (int y = 0; y < noise.rows; ++y) {
        for (int x = 0; x < noise.cols; ++x) {
            noise.at<float>(y, x) = uniform(random);
        }
    }
    if (sigma > 0.0) {
        cv::GaussianBlur(noise, noise, {0, 0}, sigma, sigmaDown > 0.0 ? sigmaDown : sigma);
        cv::normalize(noise, noise, 0.0, 1.0, cv::NORM_MINMAX);
    }
    Grey grey(width * height);
    for (std::size_t i = 0; i < grey.size(); ++i) {
        const float value = noise.at<float>(static_cast<int>(i / width), static_cast<int>(i % width));
        grey[i] = static_cast<std::uint8_t>(std::min(levels - 1, static_cast<int>(value * static_cast<float>(levels))));
    }
    return grey;
}

} // namespace

TEST(BasinFlooding, GivesTheLabelsOfTheWholeImageFloodsOnRandomBasins)
{
    struct Case {
        std::size_t width;
        std::size_t height;
        int levels;        // of every grey image
        double minimaBlur; // of the image whose minima mark the basins: more, fewer basins
        double floodBlur;  // of the three flooded images
        double minimaBlurDown = 0.0;
    };
    const Case cases[] = {
        {1, 1, 4, 0.0, 0.0},
        {1, 90, 3, 0.0, 0.0},
        {90, 1, 3, 0.0, 0.0},
        {7, 5, 2, 0.0, 0.0},
        {31, 33, 256, 0.0, 0.0},
        {64, 48, 3, 0.0, 1.0},
        {64, 48, 256, 2.0, 0.0},
        {120, 90, 6, 1.0, 1.5},
        {300, 200, 256, 3.0, 2.0},
        {200, 300, 4, 3.0, 0.0},
        {40, 400, 256, 6.0, 1.0},
        {257, 129, 2, 1.0, 3.0},
        // Basins taller than a band and narrow, each flooded in its own box.
        {200, 300, 256, 1.0, 0.0, 30.0},
        {160, 400, 5, 2.0, 1.0, 60.0},
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        for (const bool fullyConnected : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << c.width << " x " << c.height << ", " << c.levels << " levels, blur " << c.minimaBlur << "/"
                         << c.floodBlur << ", fully connected " << fullyConnected);
            std::mt19937 random(seed++);
            const Grey minimaGrey = randomGrey(c.width, c.height, c.levels, c.minimaBlur, random, c.minimaBlurDown);
            const Grey linesGrey = randomGrey(c.width, c.height, c.levels, c.floodBlur, random);
            const Grey zoneGrey = randomGrey(c.width, c.height, c.levels, c.floodBlur, random);
            const Grey backgroundGrey = randomGrey(c.width, c.height, c.levels, c.floodBlur, random);
            const Basins b = floodWithLines(minimaGrey, linesGrey, c.width, c.height, fullyConnected);
            const BasinFloodingInput input{b.basins.data(), zoneGrey.data(), backgroundGrey.data(), c.width,
                                           c.height,        b.background,    fullyConnected};
            Labels labels = b.markers;
            floodZonesAndBackground(input, labels.data());
            EXPECT_EQ(labels, wholeImageZonesAndBackground(input, b.markers));
        }
    }
}

TEST(BasinFlooding, OneBasinOverTheWholeImageAndNoBasinAtAll)
{
    // A flat image is one regional minimum: one basin and no line. Without any basin, every
    // pixel is a line and keeps the background.
    const std::size_t width = 50;
    const std::size_t height = 70;
    std::mt19937 random(7);
    const Grey zoneGrey = randomGrey(width, height, 5, 0.0, random);
    const Grey backgroundGrey = randomGrey(width, height, 5, 0.0, random);
    const Basins flat = floodWithLines(Grey(width * height, 9), zoneGrey, width, height, true);
    ASSERT_EQ(flat.background, 2u);
    const BasinFloodingInput oneBasin{
        flat.basins.data(), zoneGrey.data(), backgroundGrey.data(), width, height, 2, true};
    Labels labels = flat.markers;
    floodZonesAndBackground(oneBasin, labels.data());
    EXPECT_EQ(labels, Labels(width * height, 1));

    const Labels lines(width * height, 0);
    const BasinFloodingInput noBasin{lines.data(), zoneGrey.data(), backgroundGrey.data(), width, height, 1, false};
    Labels background(width * height, 1);
    floodZonesAndBackground(noBasin, background.data());
    EXPECT_EQ(background, Labels(width * height, 1));
}

TEST(ZoneSegmentation, GivesTheLabelsOfTheWholeImageChain)
{
    // The whole chain as it ran before the floods went basin by basin: inverted image,
    // gradients, median, minima, and the three floods over the whole image.
    const auto wholeImageChain = [](const Image& image, std::size_t medianRadius, double sigma, bool fullyConnected) {
        const std::size_t width = image.width();
        const std::size_t height = image.height();
        Grey inverted(width * height);
        invertedGreyLevels(image, inverted.data());
        Grey median(inverted.size());
        greyMedian(inverted.data(), median.data(), width, height, medianRadius);
        Grey gradient(inverted.size());
        Grey gradientOfGradient(inverted.size());
        gradientMagnitude(inverted.data(), gradient.data(), width, height, sigma);
        gradientMagnitude(gradient.data(), gradientOfGradient.data(), width, height, sigma);
        const Basins b = floodWithLines(median, inverted, width, height, fullyConnected);
        const BasinFloodingInput input{b.basins.data(), gradient.data(), gradientOfGradient.data(), width, height,
                                       b.background,    fullyConnected};
        return wholeImageZonesAndBackground(input, b.markers);
    };
    const auto expectSameLabels = [&](const Image& image, std::size_t medianRadius, double sigma, bool fullyConnected) {
        const Labels expected = wholeImageChain(image, medianRadius, sigma, fullyConnected);
        const LabelImage labels = segmentZoneLabels(image, medianRadius, sigma, fullyConnected);
        EXPECT_EQ(Labels(labels.labels.begin(), labels.labels.end()), expected);
    };

    // A generated chamber: droplets whose basins reach over several bands of rows.
    const Image chamber = ChamberGen::analysisImages(ChamberGen::generateChamber(ChamberGen::smallChamber(1)))[0];
    for (const bool fullyConnected : {true, false}) {
        SCOPED_TRACE(testing::Message() << "chamber, fully connected " << fullyConnected);
        expectSameLabels(chamber, 1, 1.5, fullyConnected);
    }
    // Noise of few levels: plateaus everywhere, markers dense or sparse after the median.
    struct Case {
        std::size_t width;
        std::size_t height;
        int levels;
        std::size_t medianRadius;
        double sigma;
    };
    const Case cases[] = {{90, 70, 3, 1, 0.5}, {257, 33, 256, 0, 0.25}, {40, 300, 4, 2, 1.0}};
    std::mt19937 random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.levels << " levels");
        const Grey grey = randomGrey(c.width, c.height, c.levels, 0.0, random);
        Image image = Image::filled({c.width, c.height}, 0.0);
        for (std::size_t i = 0; i < grey.size(); ++i) {
            image.set({i % c.width, i / c.width}, static_cast<float>(grey[i]) / static_cast<float>(c.levels));
        }
        expectSameLabels(image, c.medianRadius, c.sigma, true);
    }
}
