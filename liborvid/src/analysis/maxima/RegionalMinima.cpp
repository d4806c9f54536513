#include "liborvid/analysis/maxima/RegionalMinima.h"

#include "imageprocessing/LargeBuffer.h"
#include "libutils/Contract.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Maxima {

namespace {

using PixelIndex = std::uint32_t;

// The image with a border of one pixel all round, so that every pixel of the image has all
// its neighbours in the buffer. The border is marked reached from the start (it joins no
// plateau) and as bright as can be (it darkens none).
struct PaddedImage {
    PaddedImage(const std::uint8_t* grey, std::size_t width, std::size_t height)
        : stride(width + 2), levels(stride * (height + 2), 255), reached(levels.size(), 1)
    {
        for (std::size_t y = 0; y < height; ++y) {
            std::copy(grey + y * width, grey + (y + 1) * width, levels.begin() + static_cast<std::ptrdiff_t>(at(0, y)));
            std::fill_n(reached.begin() + static_cast<std::ptrdiff_t>(at(0, y)), width, 0);
        }
    }

    std::size_t at(std::size_t x, std::size_t y) const { return (y + 1) * stride + x + 1; }

    std::size_t stride;
    LibImageProcessing::LargeVector<std::uint8_t> levels;
    LibImageProcessing::LargeVector<std::uint8_t> reached;
};

} // namespace

std::uint32_t labelRegionalMinima(const std::uint8_t* grey, std::size_t width, std::size_t height,
                                  bool fullyConnected, std::uint32_t* labels)
{
    const std::size_t count = width * height;
    std::fill(labels, labels + count, 0u);
    if (count == 0) {
        return 0;
    }
    PaddedImage image(grey, width, height);
    VEXOR_EXPECTS(image.levels.size() < std::numeric_limits<PixelIndex>::max());
    const auto s = static_cast<std::ptrdiff_t>(image.stride);
    const std::ptrdiff_t all[] = {-s - 1, -s, -s + 1, -1, 1, s - 1, s, s + 1};
    const std::ptrdiff_t sides[] = {-s, -1, 1, s};
    const std::ptrdiff_t* neighbours = fullyConnected ? all : sides;
    const std::size_t neighbourCount = fullyConnected ? 8 : 4;
    const std::uint8_t* levels = image.levels.data();
    std::uint8_t* reached = image.reached.data();

    // Unless the image is flat, a plateau of the brightest level has a darker neighbour: it is
    // no minimum and need not be gathered (the large background of a chamber image).
    const bool flat = std::all_of(grey, grey + count, [first = grey[0]](std::uint8_t g) { return g == first; });
    const std::uint8_t brightest = std::numeric_limits<std::uint8_t>::max();

    // The pixels of the plateau being gathered; it is its own queue.
    std::vector<PixelIndex> plateau;
    std::uint32_t n = 0;
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t start = image.at(x, y);
            const std::uint8_t level = levels[start];
            if (reached[start] || (level == brightest && !flat)) {
                continue;
            }
            bool minimum = true;
            plateau.assign(1, static_cast<PixelIndex>(start));
            reached[start] = 1;
            for (std::size_t head = 0; head < plateau.size(); ++head) {
                const std::ptrdiff_t pixel = plateau[head];
                for (std::size_t k = 0; k < neighbourCount; ++k) {
                    const std::size_t next = static_cast<std::size_t>(pixel + neighbours[k]);
                    const std::uint8_t neighbour = levels[next];
                    if (neighbour < level) {
                        minimum = false;
                    } else if (neighbour == level && !reached[next]) {
                        reached[next] = 1;
                        plateau.push_back(static_cast<PixelIndex>(next));
                    }
                }
            }
            if (minimum) {
                ++n;
                for (const PixelIndex pixel : plateau) {
                    labels[(pixel / image.stride - 1) * width + pixel % image.stride - 1] = n;
                }
            }
        }
    }
    return n;
}

} // namespace Vostra::LibOrvid::Analysis::Maxima
