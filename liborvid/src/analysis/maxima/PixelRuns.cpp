/*
 * One pass over the pixels both checks their order and builds the runs; a list that fails the
 * check is copied, sorted and passed through again.
 */
#include "PixelRuns.h"

#include <algorithm>

namespace Vostra::LibOrvid::Analysis::Maxima {

using LibUtils::SizePoint;

namespace {

bool rowMajorBefore(const SizePoint& a, const SizePoint& b)
{
    return a.y() < b.y() || (a.y() == b.y() && a.x() < b.x());
}

// The runs of a list in row-major order, pixels given twice allowed; false for any other list.
bool runsOfOrderedPixels(const std::vector<SizePoint>& pixels, std::vector<PixelRun>& runs)
{
    runs.clear();
    if (pixels.empty()) {
        return true;
    }
    PixelRun run{pixels.front().y(), pixels.front().x(), pixels.front().x()};
    for (const SizePoint& p : pixels) {
        // With x1 at 5, x = 6 lengthens the run, a repeated 5 leaves it unchanged, and 4 shows the
        // list is out of order.
        if (p.y() == run.y && p.x() <= run.x1 + 1) {
            if (p.x() < run.x1) {
                return false;
            }
            run.x1 = p.x();
        } else if (p.y() > run.y || (p.y() == run.y && p.x() > run.x1)) {
            runs.push_back(run);
            run = {p.y(), p.x(), p.x()};
        } else {
            return false;
        }
    }
    // The loop stores a run only when the next one starts, so the last is still pending.
    runs.push_back(run);
    return true;
}

} // namespace

std::vector<PixelRun> pixelRuns(const std::vector<SizePoint>& pixels)
{
    std::vector<PixelRun> runs;
    if (runsOfOrderedPixels(pixels, runs)) {
        return runs;
    }
    std::vector<SizePoint> ordered = pixels;
    std::sort(ordered.begin(), ordered.end(), rowMajorBefore);
    // Cannot return false on sorted pixels; it first clears the runs left by the broken-off pass.
    runsOfOrderedPixels(ordered, runs);
    return runs;
}

} // namespace Vostra::LibOrvid::Analysis::Maxima
