#include "PixelRuns.h"

#include <algorithm>

namespace Vostra::LibOrvid::Analysis::Maxima {

using LibUtils::SizePoint;

namespace {

bool rowMajorBefore(const SizePoint& a, const SizePoint& b)
{
    return a.y() < b.y() || (a.y() == b.y() && a.x() < b.x());
}

std::vector<PixelRun> runsOfOrderedPixels(const std::vector<SizePoint>& pixels)
{
    std::vector<PixelRun> runs;
    for (const SizePoint& p : pixels) {
        if (!runs.empty() && runs.back().y == p.y() && runs.back().x1 + 1 == p.x()) {
            runs.back().x1 = p.x();
        } else if (runs.empty() || runs.back().y != p.y() || runs.back().x1 != p.x()) {
            runs.push_back({p.y(), p.x(), p.x()});
        }
    }
    return runs;
}

} // namespace

std::vector<PixelRun> pixelRuns(const std::vector<SizePoint>& pixels)
{
    if (std::is_sorted(pixels.begin(), pixels.end(), rowMajorBefore)) {
        return runsOfOrderedPixels(pixels);
    }
    std::vector<SizePoint> ordered = pixels;
    std::sort(ordered.begin(), ordered.end(), rowMajorBefore);
    return runsOfOrderedPixels(ordered);
}

} // namespace Vostra::LibOrvid::Analysis::Maxima
