#include "liborvid/analysis/steps/dropletidentification/ChannelMeasure.h"

#include "libutils/Contract.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Steps {

namespace {

// Squared distances of pixels are integers; below this bound a double holds every one of
// them exactly, and so does the limit found for the radius.
constexpr double exactSquares = 0x1p52;

} // namespace

double centralPercentile(const LibImageProcessing::Feature& object, const LibImageProcessing::Image& image,
                         double radius, double percentile)
{
    CentralPixels central(radius);
    central.select(object, image.size());
    return central.percentile(image, percentile);
}

CentralPixels::CentralPixels(double radius) : m_radius(radius)
{
    // The square root is monotonic, so the squared distances within the radius are those up
    // to a limit: the test sqrt(d2) <= radius becomes d2 <= limit, with the same answer for
    // every integer d2.
    if (!(radius >= 0.0) || radius * radius >= exactSquares / 4.0) {
        return;
    }
    double limit = std::floor(radius * radius);
    while (std::sqrt(limit + 1.0) <= radius) {
        limit += 1.0;
    }
    while (limit >= 0.0 && !(std::sqrt(limit) <= radius)) {
        limit -= 1.0;
    }
    m_squaredLimit = limit;
    m_hasLimit = true;
}

void CentralPixels::select(const LibImageProcessing::Feature& object, const LibUtils::SizePoint& imageSize)
{
    m_imageSize = imageSize;
    m_pixels.clear();
    const auto centre = object.center();
    // The square root of the squared distance in double, as the measure is defined.
    const auto withinByRoot = [&](const LibUtils::SizePoint& p) {
        const double dx = static_cast<double>(p.x()) - static_cast<double>(centre.x());
        const double dy = static_cast<double>(p.y()) - static_cast<double>(centre.y());
        const double squared = dx * dx + dy * dy;
        return m_hasLimit && squared < exactSquares ? squared <= m_squaredLimit : std::sqrt(squared) <= m_radius;
    };
    // Pixels of the image and a centre below 2^31 give squared distances that are exact in 64-bit
    // integers (and exact in double below 2^52, where they are compared with the limit).
    constexpr std::size_t smallCoordinate = std::size_t{1} << 31;
    const bool integral = m_hasLimit && centre.x() < smallCoordinate && centre.y() < smallCoordinate &&
                          imageSize.x() <= smallCoordinate && imageSize.y() <= smallCoordinate;
    const auto cx = static_cast<std::int64_t>(centre.x());
    const auto cy = static_cast<std::int64_t>(centre.y());
    const auto limit = static_cast<std::int64_t>(m_squaredLimit);
    constexpr auto exactIntegers = static_cast<std::int64_t>(exactSquares);
    for (const auto& p : object.pixels) {
        if (p.x() >= imageSize.x() || p.y() >= imageSize.y()) {
            continue;
        }
        bool inside = false;
        if (integral) {
            const std::int64_t dx = static_cast<std::int64_t>(p.x()) - cx;
            const std::int64_t dy = static_cast<std::int64_t>(p.y()) - cy;
            const std::int64_t squared = dx * dx + dy * dy;
            inside = squared < exactIntegers ? squared <= limit : withinByRoot(p);
        } else {
            inside = withinByRoot(p);
        }
        if (inside) {
            m_pixels.emplace_back(static_cast<int>(p.x()), static_cast<int>(p.y()));
        }
    }
}

double CentralPixels::percentile(const LibImageProcessing::Image& image, double percentile)
{
    VEXOR_EXPECTS(percentile >= 0.0 && percentile < 1.0);
    VEXOR_EXPECTS(image.size() == m_imageSize);
    if (m_pixels.empty()) {
        return 0.0;
    }
    const cv::Mat& mat = image.mat();
    m_values.clear();
    for (const cv::Point& p : m_pixels) {
        m_values.push_back(mat.at<float>(p.y, p.x));
    }
    const auto index = static_cast<std::size_t>(std::floor(static_cast<double>(m_values.size()) * percentile));
    const auto nth = m_values.begin() + static_cast<std::ptrdiff_t>(index);
    std::nth_element(m_values.begin(), nth, m_values.end());
    return 65535.0 * static_cast<double>(*nth);
}

} // namespace Vostra::LibOrvid::Analysis::Steps
