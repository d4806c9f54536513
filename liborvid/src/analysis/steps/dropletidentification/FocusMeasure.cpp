#include "liborvid/analysis/steps/dropletidentification/FocusMeasure.h"

#include "libutils/Contract.h"

#include <opencv2/core.hpp>

#include <cmath>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Steps {

namespace {

// The response of the second difference (-1, 2, -1) at b between a and c, as OpenCV's filter2D
// gives it: its terms in the kernel's order, each product exact (the factors are -1 and 2),
// so with or without fused multiply-adds the two additions round alike.
float secondDifference(float a, float b, float c)
{
    return (-a + 2.0F * b) - c;
}

} // namespace

double focusMeasure(const LibImageProcessing::Image& image, const std::optional<LibImageProcessing::Image>& mask)
{
    const cv::Mat& in = image.mat();
    VEXOR_EXPECTS(in.type() == CV_32F);
    VEXOR_EXPECTS(!mask || (mask->type() == CV_32F && mask->size() == image.size()));
    // The sum of the edges |h| + |v| (times the mask) over the sum of the image (times the
    // mask), in one pass, h and v the second differences along the row and the column with the
    // border reflected without the edge pixel: the float terms and the order of the double sums
    // are those of filtering, adding and multiplying whole images and summing them row by row,
    // without their chamber-sized temporaries.
    const int width = in.cols;
    const int height = in.rows;
    std::vector<int> left(static_cast<std::size_t>(width));
    std::vector<int> right(static_cast<std::size_t>(width));
    for (int col = 0; col < width; ++col) {
        left[static_cast<std::size_t>(col)] = cv::borderInterpolate(col - 1, width, cv::BORDER_REFLECT_101);
        right[static_cast<std::size_t>(col)] = cv::borderInterpolate(col + 1, width, cv::BORDER_REFLECT_101);
    }
    double edges = 0.0;
    double values = 0.0;
    for (int row = 0; row < height; ++row) {
        const float* p = in.ptr<float>(row);
        const float* up = in.ptr<float>(cv::borderInterpolate(row - 1, height, cv::BORDER_REFLECT_101));
        const float* down = in.ptr<float>(cv::borderInterpolate(row + 1, height, cv::BORDER_REFLECT_101));
        const float* m = mask ? mask->mat().ptr<float>(row) : nullptr;
        for (int col = 0; col < width; ++col) {
            const auto c = static_cast<std::size_t>(col);
            const float h = secondDifference(p[left[c]], p[col], p[right[c]]);
            const float v = secondDifference(up[col], p[col], down[col]);
            float edge = std::fabs(h) + std::fabs(v);
            float value = p[col];
            if (m) {
                edge *= m[col];
                value *= m[col];
            }
            edges += static_cast<double>(edge);
            values += static_cast<double>(value);
        }
    }
    return values == 0.0 ? 0.0 : edges / values;
}

} // namespace Vostra::LibOrvid::Analysis::Steps
