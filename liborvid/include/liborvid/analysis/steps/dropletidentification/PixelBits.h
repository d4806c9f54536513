#pragma once
// One bit a pixel: where a chamber-sized map holds a yes, for checks that read it at many
// pixels while other chamber-sized maps are held (an eighth of an 8-bit map's memory).

#include <opencv2/core/mat.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Steps {

class PixelBits {
public:
    // No pixel.
    PixelBits() = default;
    // `width` x `height` pixels, none set.
    PixelBits(std::size_t width, std::size_t height);

    // Set where the pixel of `map` (single-channel float) is below `level`; not set where it
    // is at or above it or not a number.
    static PixelBits below(const cv::Mat& map, float level);

    std::size_t width() const { return m_width; }
    std::size_t height() const { return m_height; }
    // Whether the pixel at column x, row y is set; x < width and y < height.
    bool operator()(std::size_t x, std::size_t y) const
    {
        return ((m_words[y * m_rowWords + x / wordBits] >> (x % wordBits)) & 1U) != 0;
    }

private:
    static constexpr std::size_t wordBits = 64;

    std::size_t m_width = 0;
    std::size_t m_height = 0;
    // Each row starts on a word of its own, so that rows are written side by side.
    std::size_t m_rowWords = 0;
    std::vector<std::uint64_t> m_words;
};

} // namespace Vostra::LibOrvid::Analysis::Steps
