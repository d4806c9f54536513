#include "RowBands.h"

#include "libutils/Contract.h"

#include <algorithm>

namespace Vostra::LibImageProcessing {

namespace {

constexpr std::size_t kClearBandRows = 64;

} // namespace

cv::Mat convertedInBands(const cv::Mat& source, int depth, double scale, std::size_t bandRows)
{
    cv::Mat converted(source.size(), CV_MAKETYPE(depth, source.channels()));
    forEachRowBand(source.rows, bandRows, [&](const cv::Range& rows) {
        cv::Mat band = converted.rowRange(rows);
        source.rowRange(rows).convertTo(band, depth, scale);
    });
    return converted;
}

void clearAround(const cv::Mat& whole, const cv::Rect& part)
{
    VEXOR_EXPECTS((part & cv::Rect(0, 0, whole.cols, whole.rows)) == part);
    const int partEnd = part.y + part.height;
    const int rightStart = part.x + part.width;
    forEachRowBand(whole.rows, kClearBandRows, [&](const cv::Range& rows) {
        // Rows above and below the part, then the strips left and right of it.
        if (rows.start < part.y) {
            whole.rowRange(rows.start, std::min(rows.end, part.y)).setTo(0);
        }
        if (rows.end > partEnd) {
            whole.rowRange(std::max(rows.start, partEnd), rows.end).setTo(0);
        }
        const int top = std::max(rows.start, part.y);
        const int bottom = std::min(rows.end, partEnd);
        if (top < bottom) {
            whole(cv::Rect(0, top, part.x, bottom - top)).setTo(0);
            whole(cv::Rect(rightStart, top, whole.cols - rightStart, bottom - top)).setTo(0);
        }
    });
}

} // namespace Vostra::LibImageProcessing
