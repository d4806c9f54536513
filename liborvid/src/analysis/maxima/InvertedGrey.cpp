#include "liborvid/analysis/maxima/InvertedGrey.h"

#include "imageprocessing/Parallel.h"
#include "libutils/Contract.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstddef>

namespace Vostra::LibOrvid::Analysis::Maxima {

using LibUtils::narrow;

void invertedGreyLevels(const LibImageProcessing::Image& image, std::uint8_t* out)
{
    VEXOR_EXPECTS(image.type() == CV_32F);
    const std::size_t width = image.width();
    const std::size_t height = image.height();
    // Each band is converted as one long row, as the whole (continuous) inverted image is,
    // so that every pixel takes the same path through the conversion's vector loop.
    constexpr std::size_t fewestPixelsPerBand = 4096;
    const std::size_t bands = std::max<std::size_t>(1, std::min(height, width * height / fewestPixelsPerBand));
    const cv::Mat& source = image.mat();
    LibImageProcessing::parallelFor(bands, [&](std::size_t band) {
        const std::size_t first = height * band / bands;
        const std::size_t last = height * (band + 1) / bands;
        const int count = narrow<int>((last - first) * width);
        if (count == 0) {
            return;
        }
        cv::Mat inverted(1, count, CV_32F);
        auto* pixel = inverted.ptr<float>();
        for (std::size_t y = first; y < last; ++y, pixel += width) {
            const auto* row = source.ptr<float>(narrow<int>(y));
            for (std::size_t x = 0; x < width; ++x) {
                pixel[x] = 1.0f - row[x];
            }
        }
        cv::Mat grey(1, count, CV_8U, out + first * width);
        inverted.convertTo(grey, CV_8U, 255.0);
    });
}

} // namespace Vostra::LibOrvid::Analysis::Maxima
