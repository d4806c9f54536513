#include "imageprocessing/FixedPoint.h"

#include "BlockCorrelation.h"
#include "RowBands.h"
#include "SpareBuffer.h"

#include "imageprocessing/Parallel.h"
#include "libutils/Contract.h"

#include <opencv2/core/hal/intrin.hpp>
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

// The level of an exact response: saturated first, then rounded half to even by the float
// addition of 2^23 (exact for values in [0, 2^23)), the same level as rounding first.
std::uint16_t levelOf(float response)
{
    constexpr float roundingShift = 8388608.0F;
    const float clamped = std::min(std::max(response, 0.0F), 65535.0F);
    return static_cast<std::uint16_t>((clamped + roundingShift) - roundingShift);
}

// The source rows of a band widened to floats, with the reflected border columns.
void widenRows(const cv::Mat& levels, cv::Size kernelSize, int firstRow, int rowCount, std::vector<float>& padded)
{
    const int width = levels.cols;
    const int anchorX = kernelSize.width / 2;
    const int paddedWidth = width + kernelSize.width - 1;
    padded.resize(static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(paddedWidth));
    for (int r = 0; r < rowCount; ++r) {
        const int y = cv::borderInterpolate(firstRow + r - kernelSize.height / 2, levels.rows, cv::BORDER_REFLECT_101);
        const auto* source = levels.ptr<std::uint16_t>(y);
        float* row = padded.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(paddedWidth);
        for (int j = 0; j < paddedWidth; j = j == anchorX - 1 ? anchorX + width : j + 1) {
            if (j >= anchorX && j < anchorX + width) {
                continue; // an image without border columns
            }
            row[j] = static_cast<float>(source[cv::borderInterpolate(j - anchorX, width, cv::BORDER_REFLECT_101)]);
        }
        float* inside = row + anchorX;
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            cv::v_store(inside + x, cv::v_cvt_f32(cv::v_reinterpret_as_s32(cv::v_load_expand(source + x))));
        }
        for (; x < width; ++x) {
            inside[x] = static_cast<float>(source[x]);
        }
    }
}

// One band of output rows: eight responses at a time, each the sum of the taps' products in
// vector lanes, rounded half to even and packed with saturation to 16 bits.
void filterRows(const cv::Mat& levels, const std::vector<Tap>& taps, cv::Size kernelSize, int firstRow, int endRow,
                cv::Mat& result)
{
    const int width = levels.cols;
    const auto paddedWidth = static_cast<std::size_t>(width + kernelSize.width - 1);
    std::vector<float> padded;
    widenRows(levels, kernelSize, firstRow, endRow - firstRow + kernelSize.height - 1, padded);
    std::vector<const float*> rows(taps.size());
    for (int y = firstRow; y < endRow; ++y) {
        for (std::size_t t = 0; t < taps.size(); ++t) {
            rows[t] = padded.data() + static_cast<std::size_t>(y - firstRow + taps[t].row) * paddedWidth +
                      static_cast<std::size_t>(taps[t].column);
        }
        auto* out = result.ptr<std::uint16_t>(y);
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            cv::v_float32x4 low = cv::v_setzero_f32();
            cv::v_float32x4 high = cv::v_setzero_f32();
            for (std::size_t t = 0; t < taps.size(); ++t) {
                const cv::v_float32x4 k = cv::v_setall_f32(taps[t].coefficient);
                low = cv::v_muladd(k, cv::v_load(rows[t] + x), low);
                high = cv::v_muladd(k, cv::v_load(rows[t] + x + 4), high);
            }
            cv::v_store(out + x, cv::v_pack_u(cv::v_round(low), cv::v_round(high)));
        }
        for (; x < width; ++x) {
            float sum = 0.0F;
            for (std::size_t t = 0; t < taps.size(); ++t) {
                sum += taps[t].coefficient * rows[t][x];
            }
            out[x] = levelOf(sum);
        }
    }
}

} // namespace

FixedPointImage FixedPointImage::of(const Image& a)
{
    constexpr std::size_t bandRows = 64;
    return FixedPointImage(convertedInBands(a.mat(), CV_16U, 65535.0, bandRows));
}

FixedPointImage FixedPointImage::filtered(const Image& kernel) const
{
    return filtered(kernel, FixedPointImage());
}

FixedPointImage FixedPointImage::filtered(const Image& kernel, FixedPointImage spare) const
{
    const cv::Mat& k = kernel.mat();
    VEXOR_EXPECTS(k.type() == CV_32F && !k.empty());
    VEXOR_EXPECTS(m_levels.type() == CV_16U);
    cv::Mat result = std::move(spare.m_levels);
    keepUnlessShared(result);
    const auto taps = exactTaps(k);
    if (!taps || taps->empty() || m_levels.empty()) {
        if (correlatesByBlocks(m_levels, k)) {
            correlateByBlocks(m_levels, k, result);
        } else {
            cv::filter2D(m_levels, result, CV_16U, k, cv::Point(-1, -1), 0.0, cv::BORDER_REFLECT_101);
        }
        return FixedPointImage(result);
    }
    result.create(m_levels.size(), CV_16U);
    constexpr int bandRows = 32;
    const int bands = (m_levels.rows + bandRows - 1) / bandRows;
    parallelFor(static_cast<std::size_t>(bands), [&](std::size_t part) {
        const int band = static_cast<int>(part);
        filterRows(m_levels, *taps, k.size(), band * bandRows, std::min(m_levels.rows, (band + 1) * bandRows), result);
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
