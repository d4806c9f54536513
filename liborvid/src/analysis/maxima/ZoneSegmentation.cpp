#include "liborvid/analysis/maxima/ZoneSegmentation.h"

#include "imageprocessing/LargeBuffer.h"
#include "imageprocessing/Parallel.h"
#include "liborvid/analysis/maxima/BasinFlooding.h"
#include "liborvid/analysis/maxima/GradientMagnitude.h"
#include "liborvid/analysis/maxima/GreyMedian.h"
#include "liborvid/analysis/maxima/InvertedGrey.h"
#include "liborvid/analysis/maxima/MarkerFlooding.h"
#include "liborvid/analysis/maxima/RegionalMinima.h"
#include "libutils/Contract.h"
#include "libutils/RuntimeError.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace Vostra::LibOrvid::Analysis::Maxima {

using LibImageProcessing::Feature;
using LibImageProcessing::Image;

namespace {

// Chamber-sized buffers, on huge pages where the kernel has them.
using GreyLevels = LibImageProcessing::LargeVector<std::uint8_t>;
// 32 bits hold every label of an image of fewer than 2^32 - 1 pixels and halve the
// memory the watershed passes walk through.
using Labels = LibImageProcessing::LargeVector<std::uint32_t>;

// The inverted image in 8 bits: bright droplets become dark basins.
GreyLevels invertedGreyImage(const Image& image)
{
    GreyLevels result(image.width() * image.height());
    invertedGreyLevels(image, result.data());
    return result;
}

// The magnitude of the gradient of the image smoothed by a recursive Gaussian of that
// sigma, saturated to 8 bits.
GreyLevels gradientMagnitude(const GreyLevels& image, std::size_t width, std::size_t height, double sigma,
                             GradientMemory& memory)
{
    GreyLevels result(image.size());
    Maxima::gradientMagnitude(image.data(), result.data(), width, height, sigma, memory);
    return result;
}

// The three floods of a segmentation over images of one size: the flood with lines splits
// the image into basins, which the two floods without lines then flood basin by basin.
class ZoneFlooding {
public:
    ZoneFlooding(std::size_t width, std::size_t height, bool fullyConnected)
        : m_width(width), m_height(height), m_fullyConnected(fullyConnected)
    {
    }

    // The markers: 1 to n for the n regional minima of the median-filtered image, and the
    // background, n + 1, for the watershed lines between the basins of `inverted`.
    void markBasinsAndLines(const GreyLevels& inverted, std::size_t medianRadius)
    {
        m_markers.resize(m_width * m_height);
        // The basins' labels, fresh memory cleared on one thread, are taken beside the median
        // and the minima; on one core, after them, once the median is gone.
        LibImageProcessing::BesideTask basinsTaken([&] { m_basins.resize(m_width * m_height); });
        {
            GreyLevels median(inverted.size());
            greyMedian(inverted.data(), median.data(), m_width, m_height, medianRadius);
            m_background =
                labelRegionalMinima(median.data(), m_width, m_height, m_fullyConnected, m_markers.data()) + 1;
        }
        basinsTaken.wait();
        MarkerFlooding().flood({inverted.data(), m_markers.data(), m_width, m_height}, {m_fullyConnected, true},
                               m_basins.data());
        // The lines join the markers: no marker lies on a line.
        constexpr std::size_t pixelsPerBand = std::size_t{1} << 18;
        LibImageProcessing::parallelForBands(m_markers.size(), pixelsPerBand, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                m_markers[i] = m_basins[i] == 0 ? m_background : m_markers[i];
            }
        });
    }

    // The basins of the first gradient flooded from the markers and the lines; of the
    // background, only the lines are kept as markers of the zones grown over the rest of it
    // in the second gradient.
    Labels floodZonesAndBackground(const GreyLevels& gradient, const GreyLevels& gradientOfGradient)
    {
        Maxima::floodZonesAndBackground({m_basins.data(), gradient.data(), gradientOfGradient.data(), m_width, m_height,
                                         m_background, m_fullyConnected},
                                        m_markers.data());
        m_basins = Labels();
        return std::move(m_markers);
    }

private:
    std::size_t m_width;
    std::size_t m_height;
    bool m_fullyConnected;
    std::uint32_t m_background = 0;
    Labels m_markers;
    Labels m_basins;
};

// Refuses what the watershed cannot label: a sigma that is not positive, or an image too large.
void checkSegmentable(const Image& image, double sigma)
{
    if (!(sigma > 0.0) || !std::isfinite(sigma)) {
        throw LibUtils::RuntimeError(L"Invalid m_segmentation_sigma: " + std::to_wstring(sigma));
    }
    // Labels and the flooding's pixel indices (with a border of one pixel, in tiles of 4 x 4)
    // are 32 bits.
    const auto tiled = [](std::size_t length) { return (length + 2 + 3) / 4 * 4; };
    if (tiled(image.width()) * tiled(image.height()) >= std::numeric_limits<std::uint32_t>::max()) {
        throw LibUtils::RuntimeError(L"Image too large for zone segmentation");
    }
}

// The final labels of the three watershed passes over the inverted image, row-major: 1 to n
// for the n maxima, n + 1 for the background.
Labels zoneLabels(const GreyLevels& inverted, std::size_t width, std::size_t height, std::size_t medianRadius,
                  double sigma, bool fullyConnected)
{
    // The two gradient images depend on the inverted image only: they are computed on the
    // pool beside the markers and the first watershed, or after them on the calling thread
    // when no worker is free (on one core), instead of on a thread of their own that shares
    // the core with the flood. (The task waits for them when it goes.) Both share their working
    // memory, taken before their results: on one core, the flood's cells, free again by then,
    // serve as part of it instead of being cut down to a result's size.
    GreyLevels gradient1;
    GreyLevels gradient2;
    LibImageProcessing::BesideTask gradients([&] {
        GradientMemory memory(width * height);
        gradient1 = gradientMagnitude(inverted, width, height, sigma, memory);
        gradient2 = gradientMagnitude(gradient1, width, height, sigma, memory);
    });

    ZoneFlooding flooding(width, height, fullyConnected);
    flooding.markBasinsAndLines(inverted, medianRadius);
    gradients.wait();
    return flooding.floodZonesAndBackground(gradient1, gradient2);
}

} // namespace

LabelImage segmentZoneLabels(const Image& image, std::size_t medianRadius, double sigma, bool fullyConnected)
{
    checkSegmentable(image, sigma);
    const Labels labels =
        zoneLabels(invertedGreyImage(image), image.width(), image.height(), medianRadius, sigma, fullyConnected);
    LabelImage result;
    result.width = image.width();
    result.height = image.height();
    result.labels.assign(labels.begin(), labels.end());
    return result;
}

std::vector<Feature> segmentZones(Image image, std::size_t medianRadius, double sigma, bool fullyConnected)
{
    checkSegmentable(image, sigma);
    const std::size_t width = image.width();
    const std::size_t height = image.height();
    Labels labels;
    {
        // The inverted image goes before the zones' pixel lists are built beside the labels.
        const GreyLevels inverted = invertedGreyImage(image);
        image = Image();
        labels = zoneLabels(inverted, width, height, medianRadius, sigma, fullyConnected);
    }
    return featuresFromLabels(labels.data(), width, height);
}

} // namespace Vostra::LibOrvid::Analysis::Maxima
