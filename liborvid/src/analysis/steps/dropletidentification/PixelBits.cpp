#include "liborvid/analysis/steps/dropletidentification/PixelBits.h"

#include "imageprocessing/Parallel.h"
#include "libutils/Contract.h"

namespace Vostra::LibOrvid::Analysis::Steps {

namespace {

constexpr std::size_t bitRowsPerTask = 64;

} // namespace

PixelBits::PixelBits(std::size_t width, std::size_t height)
    : m_width(width), m_height(height), m_rowWords((width + wordBits - 1) / wordBits), m_words(m_rowWords * height, 0)
{
}

PixelBits PixelBits::below(const cv::Mat& map, float level)
{
    VEXOR_EXPECTS(map.type() == CV_32F);
    PixelBits bits(static_cast<std::size_t>(map.cols), static_cast<std::size_t>(map.rows));
    LibImageProcessing::parallelForEach(bits.m_height, bitRowsPerTask, [&](std::size_t y) {
        const float* row = map.ptr<float>(static_cast<int>(y));
        std::uint64_t* words = bits.m_words.data() + y * bits.m_rowWords;
        for (std::size_t x = 0; x < bits.m_width; ++x) {
            if (row[x] < level) {
                words[x / wordBits] |= std::uint64_t{1} << (x % wordBits);
            }
        }
    });
    return bits;
}

} // namespace Vostra::LibOrvid::Analysis::Steps
