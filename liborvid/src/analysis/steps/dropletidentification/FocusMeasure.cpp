#include "liborvid/analysis/steps/dropletidentification/FocusMeasure.h"

#include "imageprocessing/ImageOperations.h"

#include <opencv2/core.hpp>

namespace Vostra::LibOrvid::Analysis::Steps {

double focusMeasure(const LibImageProcessing::Image& image, const std::optional<LibImageProcessing::Image>& mask)
{
    using namespace LibImageProcessing;
    const Image kernel(cv::Mat((cv::Mat_<float>(1, 3) << -1.0F, 2.0F, -1.0F)));
    const Image horizontal = filter2D(image, kernel);
    const Image vertical = filter2D(image, transpose(kernel));
    const Image edges = add(absolute(horizontal), absolute(vertical));
    if (mask) {
        return sumRatio(multiply(edges, *mask), multiply(image, *mask));
    }
    return sumRatio(edges, image);
}

} // namespace Vostra::LibOrvid::Analysis::Steps
