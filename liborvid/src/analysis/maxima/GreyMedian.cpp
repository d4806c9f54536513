#include "liborvid/analysis/maxima/GreyMedian.h"

#include "libutils/Contract.h"

#include <opencv2/imgproc.hpp>

namespace Vostra::LibOrvid::Analysis::Maxima {

using LibUtils::narrow;

void greyMedian(const std::uint8_t* in, std::uint8_t* out, std::size_t width, std::size_t height, std::size_t radius)
{
    if (width == 0 || height == 0) {
        return;
    }
    const int rows = narrow<int>(height);
    const int cols = narrow<int>(width);
    // OpenCV's median blur repeats the edge pixels too; the headers write straight into `out`.
    const cv::Mat source(rows, cols, CV_8U, const_cast<std::uint8_t*>(in));
    cv::Mat result(rows, cols, CV_8U, out);
    cv::medianBlur(source, result, narrow<int>(2 * radius + 1));
    VEXOR_ENSURES(result.data == out);
}

} // namespace Vostra::LibOrvid::Analysis::Maxima
