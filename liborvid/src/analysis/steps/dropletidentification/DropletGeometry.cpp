#include "liborvid/analysis/steps/dropletidentification/DropletGeometry.h"

#include "libutils/Contract.h"

#include <opencv2/core.hpp>

#include <cmath>
#include <limits>

namespace Vostra::LibOrvid::Analysis::Steps {

bool isInsideWithMargin(const LibUtils::SizePoint& p, const LibUtils::SizePoint& s, std::size_t m)
{
    return p.x() > m && p.x() + m < s.x() && p.y() > m && p.y() + m < s.y();
}

void cropToSize(LibImageProcessing::Image& image, const LibUtils::SizePoint& size)
{
    // The cropped image keeps its pixels in place (a view into the same buffer, which the
    // image then owns alone).
    if (image.width() > size.x()) {
        image = LibImageProcessing::Image(image.mat().colRange(0, LibUtils::narrow<int>(size.x())));
    }
    if (image.height() > size.y()) {
        image = LibImageProcessing::Image(image.mat().rowRange(0, LibUtils::narrow<int>(size.y())));
    }
}

std::vector<cv::Point> discPattern(double radius)
{
    const int m = static_cast<int>(radius);
    std::vector<cv::Point> offsets;
    for (int dx = -m; dx <= m; ++dx) {
        for (int dy = -m; dy <= m; ++dy) {
            if (std::sqrt(static_cast<double>(dx * dx + dy * dy)) <= radius) {
                offsets.emplace_back(dx, dy);
            }
        }
    }
    return offsets;
}

std::vector<LibUtils::SizePoint> discOffsets(const LibUtils::SizePoint& centre, double radius)
{
    const int cx = LibUtils::narrow<int>(centre.x());
    const int cy = LibUtils::narrow<int>(centre.y());
    std::vector<LibUtils::SizePoint> points;
    for (const cv::Point& d : discPattern(radius)) {
        if (cx + d.x >= 0 && cy + d.y >= 0) {
            points.emplace_back(static_cast<std::size_t>(cx + d.x), static_cast<std::size_t>(cy + d.y));
        }
    }
    return points;
}

} // namespace Vostra::LibOrvid::Analysis::Steps
