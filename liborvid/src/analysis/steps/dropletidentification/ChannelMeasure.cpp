#include "liborvid/analysis/steps/dropletidentification/ChannelMeasure.h"

#include "libutils/Contract.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Steps {

double centralPercentile(const LibImageProcessing::Feature& object, const LibImageProcessing::Image& image,
                         double radius, double percentile)
{
    VEXOR_EXPECTS(percentile >= 0.0 && percentile < 1.0);
    const auto centre = object.center();
    const double cx = static_cast<double>(centre.x());
    const double cy = static_cast<double>(centre.y());
    const cv::Mat& mat = image.mat();
    std::vector<float> values;
    for (const auto& p : object.pixels) {
        if (p.x() >= image.width() || p.y() >= image.height()) {
            continue;
        }
        const double dx = static_cast<double>(p.x()) - cx;
        const double dy = static_cast<double>(p.y()) - cy;
        if (std::sqrt(dx * dx + dy * dy) <= radius) {
            values.push_back(mat.at<float>(static_cast<int>(p.y()), static_cast<int>(p.x())));
        }
    }
    if (values.empty()) {
        return 0.0;
    }
    const auto index = static_cast<std::size_t>(std::floor(static_cast<double>(values.size()) * percentile));
    const auto nth = values.begin() + static_cast<std::ptrdiff_t>(index);
    std::nth_element(values.begin(), nth, values.end());
    return 65535.0 * static_cast<double>(*nth);
}

} // namespace Vostra::LibOrvid::Analysis::Steps
