/*
 * Paints shapes into an image's OpenCV matrix, converting unsigned coordinates to the int that
 * OpenCV takes. Shapes may hang over the border, where OpenCV clips them, while setPixels does its
 * own bounds check.
 */
#include "liborvid/analysis/chipmasks/MaskDrawing.h"

#include "libutils/Contract.h"

#include <opencv2/imgproc.hpp>

namespace Vostra::LibOrvid::Analysis::Masks {

using LibImageProcessing::Image;
using LibUtils::narrow;
using LibUtils::SizePoint;

namespace {

cv::Point toCvPoint(const SizePoint& p)
{
    return {narrow<int>(p.x()), narrow<int>(p.y())};
}

int thickness(bool filled)
{
    return filled ? cv::FILLED : 1;
}

} // namespace

void drawDisc(Image& image, const SizePoint& centre, std::size_t radius, double colour, bool filled)
{
    cv::circle(image.mat(), toCvPoint(centre), narrow<int>(radius), cv::Scalar(colour), thickness(filled), cv::LINE_8,
               0);
}

void drawRectangle(Image& image, const SizePoint& origin, const SizePoint& size, double colour, bool filled)
{
    // Returns before any conversion to int. A length that rounds to zero pixels at a coarse scale
    // ends here.
    if (size.x() == 0 || size.y() == 0) {
        return;
    }
    // The right and bottom edges are exclusive: origin 10 with width 5 covers columns 10 to 14.
    const cv::Rect rectangle{narrow<int>(origin.x()), narrow<int>(origin.y()), narrow<int>(size.x()),
                             narrow<int>(size.y())};
    cv::rectangle(image.mat(), rectangle, cv::Scalar(colour), thickness(filled), cv::LINE_8, 0);
}

void fillConvexPolygon(Image& image, const std::vector<SizePoint>& points, double colour)
{
    std::vector<cv::Point> vertices;
    vertices.reserve(points.size());
    for (const auto& p : points) {
        vertices.push_back(toCvPoint(p));
    }
    // The points must run in order around a convex outline.
    cv::fillConvexPoly(image.mat(), vertices, cv::Scalar(colour), cv::LINE_8, 0);
}

void setPixels(Image& image, const std::vector<SizePoint>& points, double value)
{
    for (const auto& p : points) {
        // Points outside are skipped; the coordinates are unsigned, so the upper bounds suffice.
        if (p.x() < image.width() && p.y() < image.height()) {
            image.set(p, static_cast<float>(value));
        }
    }
}

} // namespace Vostra::LibOrvid::Analysis::Masks
