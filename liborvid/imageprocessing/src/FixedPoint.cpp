#include "imageprocessing/FixedPoint.h"

#include "libutils/Contract.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace Vostra::LibImageProcessing {

namespace {

struct Tap {
    int column; // offset into a padded row: the kernel column
    int row;    // the kernel row
    float coefficient;
};

// The taps of a kernel whose responses to 16-bit levels are exact in float, in any order of
// the terms; none for any other kernel. Each coefficient is m 2^-p for an integer m; with
// sum |m| <= 256 every product and partial sum is an integer multiple of 2^-p below 2^24 of
// them, which a float holds exactly.
std::optional<std::vector<Tap>> exactTaps(const cv::Mat& kernel)
{
    constexpr int maxFractionBits = 60;
    std::vector<Tap> taps;
    int fractionBits = 0;
    for (int row = 0; row < kernel.rows; ++row) {
        for (int column = 0; column < kernel.cols; ++column) {
            const float k = kernel.at<float>(row, column);
            if (k == 0.0F) {
                continue;
            }
            if (!std::isfinite(k)) {
                return std::nullopt;
            }
            int p = 0;
            while (p <= maxFractionBits &&
                   std::ldexp(static_cast<double>(k), p) != std::trunc(std::ldexp(static_cast<double>(k), p))) {
                ++p;
            }
            if (p > maxFractionBits) {
                return std::nullopt;
            }
            fractionBits = std::max(fractionBits, p);
            taps.push_back({column, row, k});
        }
    }
    double units = 0.0;
    for (const Tap& tap : taps) {
        units += std::fabs(std::ldexp(static_cast<double>(tap.coefficient), fractionBits));
    }
    if (units > 256.0) {
        return std::nullopt;
    }
    return taps;
}

// One band of output rows: the source rows it reads are widened to floats once, with the
// reflected border columns, then every tap adds its products to the row's sums.
void filterRows(const cv::Mat& levels, const std::vector<Tap>& taps, cv::Size kernelSize, int firstRow, int endRow,
                cv::Mat& result)
{
    const int width = levels.cols;
    const int anchorX = kernelSize.width / 2;
    const int anchorY = kernelSize.height / 2;
    const int paddedWidth = width + kernelSize.width - 1;
    const int rowCount = endRow - firstRow + kernelSize.height - 1;
    std::vector<float> padded(static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(paddedWidth));
    std::vector<int> sourceColumn(static_cast<std::size_t>(paddedWidth));
    for (int j = 0; j < paddedWidth; ++j) {
        sourceColumn[static_cast<std::size_t>(j)] = cv::borderInterpolate(j - anchorX, width, cv::BORDER_REFLECT_101);
    }
    for (int r = 0; r < rowCount; ++r) {
        const int y = cv::borderInterpolate(firstRow + r - anchorY, levels.rows, cv::BORDER_REFLECT_101);
        const auto* source = levels.ptr<std::uint16_t>(y);
        float* row = padded.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(paddedWidth);
        for (int j = 0; j < paddedWidth; ++j) {
            row[j] = static_cast<float>(source[sourceColumn[static_cast<std::size_t>(j)]]);
        }
    }
    std::vector<float> sums(static_cast<std::size_t>(width));
    for (int y = firstRow; y < endRow; ++y) {
        std::fill(sums.begin(), sums.end(), 0.0F);
        for (const Tap& tap : taps) {
            const float* row =
                padded.data() +
                static_cast<std::size_t>(y - firstRow + tap.row) * static_cast<std::size_t>(paddedWidth) + tap.column;
            const float k = tap.coefficient;
            for (int x = 0; x < width; ++x) {
                sums[static_cast<std::size_t>(x)] += k * row[x];
            }
        }
        auto* out = result.ptr<std::uint16_t>(y);
        for (int x = 0; x < width; ++x) {
            // Saturated first, then rounded half to even by the float addition of 2^23
            // (exact for values in [0, 2^23)): the same level as rounding first.
            const float clamped = std::min(std::max(sums[static_cast<std::size_t>(x)], 0.0F), 65535.0F);
            constexpr float roundingShift = 8388608.0F;
            const float rounded = (clamped + roundingShift) - roundingShift;
            out[x] = static_cast<std::uint16_t>(rounded);
        }
    }
}

} // namespace

FixedPointImage FixedPointImage::of(const Image& a)
{
    cv::Mat levels;
    a.mat().convertTo(levels, CV_16U, 65535.0);
    return FixedPointImage(levels);
}

FixedPointImage FixedPointImage::filtered(const Image& kernel) const
{
    const cv::Mat& k = kernel.mat();
    VEXOR_EXPECTS(k.type() == CV_32F && !k.empty());
    VEXOR_EXPECTS(m_levels.type() == CV_16U);
    const auto taps = exactTaps(k);
    if (!taps || taps->empty() || m_levels.empty()) {
        cv::Mat filtered;
        cv::filter2D(m_levels, filtered, CV_16U, k, cv::Point(-1, -1), 0.0, cv::BORDER_REFLECT_101);
        return FixedPointImage(filtered);
    }
    cv::Mat result(m_levels.size(), CV_16U);
    constexpr int bandRows = 32;
    const int bands = (m_levels.rows + bandRows - 1) / bandRows;
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& range) {
        for (int band = range.start; band < range.end; ++band) {
            filterRows(m_levels, *taps, k.size(), band * bandRows, std::min(m_levels.rows, (band + 1) * bandRows),
                       result);
        }
    });
    return FixedPointImage(result);
}

Image FixedPointImage::toImage() const
{
    cv::Mat result;
    m_levels.convertTo(result, CV_32F, 1.0 / 65535.0);
    return Image(result);
}

} // namespace Vostra::LibImageProcessing
