#include "liborvid/analysis/maxima/FeatureConstruction.h"

#include "libutils/Contract.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

namespace Vostra::LibOrvid::Analysis::Maxima {

using LibImageProcessing::Feature;
using LibImageProcessing::OrientedBox;
using LibUtils::narrow;
using LibUtils::SizePoint;

namespace {

constexpr double pi = 3.14159265359;
constexpr int perimeterBorder = 10;

// The narrowest extent of the pixels among the turns 0, pi/8, 2 pi/8 and 3 pi/8. Each pixel
// is turned by pi/8 after each angle, the turns accumulating, as when the whole list is
// turned in place between the angles; the extents of every angle are gathered in one pass.
void searchBox(const std::vector<SizePoint>& pixels, OrientedBox& box)
{
    const double step = pi / 8;
    constexpr std::size_t mostAngles = 8;
    std::array<double, mostAngles> angles{};
    std::size_t count = 0;
    for (double angle = 0.0; angle < pi / 2 && count < mostAngles; angle += step) {
        angles[count++] = angle;
    }
    const double c = std::cos(step);
    const double s = std::sin(step);
    // The first smallest and the last largest coordinate, as std::minmax_element picks them.
    std::array<double, mostAngles> minX, maxX, minY, maxY;
    minX.fill(std::numeric_limits<double>::infinity());
    minY.fill(std::numeric_limits<double>::infinity());
    maxX.fill(-std::numeric_limits<double>::infinity());
    maxY.fill(-std::numeric_limits<double>::infinity());
    for (const SizePoint& p : pixels) {
        double x = static_cast<double>(p.x());
        double y = static_cast<double>(p.y());
        for (std::size_t k = 0; k < count; ++k) {
            if (x < minX[k]) {
                minX[k] = x;
            }
            if (!(x < maxX[k])) {
                maxX[k] = x;
            }
            if (y < minY[k]) {
                minY[k] = y;
            }
            if (!(y < maxY[k])) {
                maxY[k] = y;
            }
            const double turnedX = c * x - s * y;
            const double turnedY = c * y + s * x;
            x = turnedX;
            y = turnedY;
        }
    }
    double bestWidth = std::numeric_limits<double>::max();
    double bestLength = std::numeric_limits<double>::max();
    double bestAngle = 0.0;
    for (std::size_t k = 0; k < count; ++k) {
        const double dx = maxX[k] - minX[k];
        const double dy = maxY[k] - minY[k];
        const double shorter = std::min(dx, dy);
        const double longer = dx >= dy ? dx : dy;
        if (shorter < bestWidth || (shorter == bestWidth && longer > bestLength)) {
            bestWidth = shorter;
            bestLength = longer;
            bestAngle = angles[k];
        }
    }
    box.width = bestWidth;
    box.length = bestLength;
    box.angle = bestAngle;
}

} // namespace

PixelBoundingBox pixelBoundingBox(const std::vector<SizePoint>& pixels)
{
    VEXOR_EXPECTS(!pixels.empty());
    PixelBoundingBox box{pixels.front(), pixels.front()};
    for (const auto& p : pixels) {
        box.min = {std::min(box.min.x(), p.x()), std::min(box.min.y(), p.y())};
        box.max = {std::max(box.max.x(), p.x()), std::max(box.max.y(), p.y())};
    }
    return box;
}

double contourPerimeter(const std::vector<SizePoint>& pixels, const PixelBoundingBox& box)
{
    VEXOR_EXPECTS(box.max.x() >= box.min.x() && box.max.y() >= box.min.y());
    const int rows = narrow<int>(box.max.y() - box.min.y()) + 2 * perimeterBorder + 1;
    const int cols = narrow<int>(box.max.x() - box.min.x()) + 2 * perimeterBorder + 1;
    cv::Mat image(rows, cols, CV_8U, cv::Scalar(255));
    for (const auto& p : pixels) {
        image.at<unsigned char>(narrow<int>(p.y() - box.min.y()) + perimeterBorder,
                                narrow<int>(p.x() - box.min.x()) + perimeterBorder) = 0;
    }
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(image, contours, cv::RETR_LIST, cv::CHAIN_APPROX_TC89_L1);
    const double limit = static_cast<double>(rows + cols) * 2 * 0.975;
    double smallest = std::numeric_limits<double>::max();
    for (const auto& contour : contours) {
        const double length = cv::arcLength(contour, true);
        if (length < limit) {
            return length;
        }
        smallest = std::min(smallest, length);
    }
    return contours.empty() ? 0.0 : smallest;
}

Feature featureFromPixels(std::vector<SizePoint> pixels)
{
    Feature feature;
    if (pixels.empty()) {
        return feature;
    }
    std::size_t sumX = 0;
    std::size_t sumY = 0;
    for (const auto& p : pixels) {
        sumX += p.x();
        sumY += p.y();
    }
    const std::size_t n = pixels.size();
    feature.box.center = {sumX / n, sumY / n};
    searchBox(pixels, feature.box);
    feature.perimeter = contourPerimeter(pixels, pixelBoundingBox(pixels));
    feature.area = static_cast<double>(n);
    feature.pixels = std::move(pixels);
    return feature;
}

std::vector<Feature> featuresFromLabels(const LabelImage& image)
{
    VEXOR_EXPECTS(image.labels.size() == image.width * image.height);
    // Labels are small consecutive numbers in practice; gather them by a counting pass
    // then, for arbitrary label values, through an ordered map.
    const std::uint64_t maxLabel =
        image.labels.empty() ? 0 : *std::max_element(image.labels.begin(), image.labels.end());
    std::vector<std::vector<SizePoint>> zones;
    if (maxLabel <= image.labels.size()) {
        std::vector<std::size_t> counts(maxLabel + 1, 0);
        for (const auto label : image.labels) {
            ++counts[label];
        }
        zones.resize(maxLabel + 1);
        for (std::size_t label = 0; label <= maxLabel; ++label) {
            zones[label].reserve(counts[label]);
        }
        std::size_t i = 0;
        for (std::size_t y = 0; y < image.height; ++y) {
            for (std::size_t x = 0; x < image.width; ++x, ++i) {
                zones[image.labels[i]].emplace_back(x, y);
            }
        }
    } else {
        std::map<std::uint64_t, std::vector<SizePoint>> byLabel;
        std::size_t i = 0;
        for (std::size_t y = 0; y < image.height; ++y) {
            for (std::size_t x = 0; x < image.width; ++x, ++i) {
                byLabel[image.labels[i]].emplace_back(x, y);
            }
        }
        for (auto& entry : byLabel) {
            zones.push_back(std::move(entry.second));
        }
    }
    zones.erase(std::remove_if(zones.begin(), zones.end(), [](const auto& zone) { return zone.empty(); }), zones.end());
    // Each zone is measured on its own, on OpenCV's worker threads.
    std::vector<Feature> features(zones.size());
    cv::parallel_for_(cv::Range(0, narrow<int>(zones.size())), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
            const auto k = static_cast<std::size_t>(i);
            features[k] = featureFromPixels(std::move(zones[k]));
        }
    });
    return features;
}

} // namespace Vostra::LibOrvid::Analysis::Maxima
