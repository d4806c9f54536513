#include "liborvid/analysis/steps/dropletidentification/FocusMeasure.h"

#include "imageprocessing/ImageOperations.h"

#include "libutils/Contract.h"

#include <opencv2/core.hpp>

#include <cmath>

namespace Vostra::LibOrvid::Analysis::Steps {

double focusMeasure(const LibImageProcessing::Image& image, const std::optional<LibImageProcessing::Image>& mask)
{
    using namespace LibImageProcessing;
    const Image kernel(cv::Mat((cv::Mat_<float>(1, 3) << -1.0F, 2.0F, -1.0F)));
    const Image horizontal = filter2D(image, kernel);
    const Image vertical = filter2D(image, transpose(kernel));
    VEXOR_EXPECTS(image.type() == CV_32F && horizontal.type() == CV_32F && vertical.type() == CV_32F);
    VEXOR_EXPECTS(!mask || (mask->type() == CV_32F && mask->size() == image.size()));
    // The sum of the edges |h| + |v| (times the mask) over the sum of the image (times the
    // mask), in one pass: the float terms and the order of the double sums are those of adding
    // and multiplying whole images and summing them row by row, without their four
    // chamber-sized temporaries.
    double edges = 0.0;
    double values = 0.0;
    const cv::Mat& in = image.mat();
    for (int row = 0; row < in.rows; ++row) {
        const float* h = horizontal.mat().ptr<float>(row);
        const float* v = vertical.mat().ptr<float>(row);
        const float* p = in.ptr<float>(row);
        const float* m = mask ? mask->mat().ptr<float>(row) : nullptr;
        for (int col = 0; col < in.cols; ++col) {
            float edge = std::fabs(h[col]) + std::fabs(v[col]);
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
