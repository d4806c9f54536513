#include "ZoneContours.h"

#include "libutils/Contract.h"

#include <opencv2/core/core_c.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

namespace Vostra::LibOrvid::Analysis::Maxima {

using LibUtils::narrow;

namespace {

// Pixels a border following reads around its component: the hole border of a black component
// runs on the white pixels next to it and looks at their neighbours.
constexpr int traceMargin = 2;

struct StorageRelease {
    void operator()(CvMemStorage* storage) const { cvReleaseMemStorage(&storage); }
};

// The chain code of the border that starts on the pixel `start`, followed as cv::findContours
// follows it (8-connected white pixels, the directions counted anticlockwise from east): a hole's
// border is first searched clockwise from the east, an outer border from the west.
std::vector<signed char> followBorder(const unsigned char* start, int stride, std::size_t expectedLength, bool hole)
{
    const std::array<int, 16> deltas{1,  1 - stride, -stride, -1 - stride, -1, stride - 1, stride, stride + 1,
                                     1,  1 - stride, -stride, -1 - stride, -1, stride - 1, stride, stride + 1};
    std::vector<signed char> codes;
    codes.reserve(expectedLength);
    int s = hole ? 0 : 4;
    const int searchEnd = s;
    const unsigned char* second = nullptr;
    do {
        s = (s - 1) & 7;
        second = start + deltas[static_cast<std::size_t>(s)];
    } while (*second == 0 && s != searchEnd);
    if (s == searchEnd) {
        return codes; // a single pixel
    }
    const unsigned char* current = start;
    for (;;) {
        const unsigned char* next = nullptr;
        while (s < 15) {
            next = current + deltas[static_cast<std::size_t>(++s)];
            if (*next != 0) {
                break;
            }
        }
        s &= 7;
        codes.push_back(static_cast<signed char>(s));
        if (next == start && current == second) {
            return codes;
        }
        current = next;
        s = (s + 4) & 7;
    }
}

// The length of the chain's TC89-L1 polygon, as cv::findContours approximates and
// cv::arcLength measures it.
double approximatedLength(const std::vector<signed char>& codes, CvPoint origin, bool hole)
{
    // One storage per thread, cleared for each zone: its blocks are reused rather than taken
    // from the heap and given back for every zone.
    thread_local const std::unique_ptr<CvMemStorage, StorageRelease> storage(cvCreateMemStorage(0));
    cvClearMemStorage(storage.get());
    CvSeq* chain = cvCreateSeq(CV_SEQ_CHAIN_CONTOUR, sizeof(CvChain), sizeof(char), storage.get());
    chain->flags |= hole ? CV_SEQ_FLAG_HOLE : 0;
    reinterpret_cast<CvChain*>(chain)->origin = origin;
    if (!codes.empty()) {
        cvSeqPushMulti(chain, codes.data(), narrow<int>(codes.size()));
    }
    CvSeq* polygon = cvApproxChains(chain, storage.get(), CV_CHAIN_APPROX_TC89_L1, 0, 0, 0);
    VEXOR_ENSURES(polygon != nullptr);
    std::vector<cv::Point> points(static_cast<std::size_t>(polygon->total));
    cvCvtSeqToArray(polygon, points.data());
    return cv::arcLength(points, true);
}

} // namespace

ZoneContours::ZoneContours(RunsView runs, std::size_t minX, std::size_t minY, std::size_t maxX,
                           std::size_t maxY, int border)
    : m_border(border)
{
    VEXOR_EXPECTS(maxX >= minX && maxY >= minY && border >= 1);
    m_rows = narrow<int>(maxY - minY) + 2 * border + 1;
    m_cols = narrow<int>(maxX - minX) + 2 * border + 1;
    const std::size_t boxRows = maxY - minY + 1;
    m_segments.reserve(1 + boxRows + 2 * runs.size());
    m_rowStart.reserve(boxRows + 1);
    m_segments.push_back({0, 0});
    const PixelRun* next = runs.begin();
    const PixelRun* const last = runs.end();
    for (std::size_t row = 0; row < boxRows; ++row) {
        m_rowStart.push_back(narrow<std::uint32_t>(m_segments.size()));
        const PixelRun* rowEnd = next;
        while (rowEnd != last && rowEnd->y == minY + row) {
            VEXOR_EXPECTS(rowEnd->x0 >= minX && rowEnd->x1 <= maxX && rowEnd->x0 <= rowEnd->x1);
            ++rowEnd;
        }
        addRow(next, rowEnd, minX);
        next = rowEnd;
        if (row == 0) {
            joinWhiteToSurrounding(m_rowStart[row]); // the white row above the box
        } else {
            joinRows(row);
        }
    }
    VEXOR_EXPECTS(next == last);
    m_rowStart.push_back(narrow<std::uint32_t>(m_segments.size()));
    joinWhiteToSurrounding(m_rowStart[boxRows - 1]); // the white row below the box
    // Each parent is an earlier segment: one pass in order leaves every segment on its root.
    for (Segment& segment : m_segments) {
        segment.parent = m_segments[segment.parent].parent;
    }
}

// The white left of the first run and right of the last one joins the white round the zone.
void ZoneContours::addRow(const PixelRun* begin, const PixelRun* end, std::size_t minX)
{
    m_segments.push_back({0, 0});
    for (const PixelRun* run = begin; run != end; ++run) {
        const int x0 = narrow<int>(run->x0 - minX) + m_border;
        const int x1 = narrow<int>(run->x1 - minX) + m_border;
        m_segments.push_back({x0, narrow<std::uint32_t>(m_segments.size())});
        const bool lastRun = run + 1 == end;
        m_segments.push_back({x1 + 1, lastRun ? 0 : narrow<std::uint32_t>(m_segments.size())});
    }
}

// The white segments of the last row added join the white round the zone.
void ZoneContours::joinWhiteToSurrounding(std::uint32_t rowBegin)
{
    for (std::uint32_t k = rowBegin; k < m_segments.size(); k += 2) {
        join(k, 0);
    }
}

// White segments join when they touch by a side or a corner, black ones only by a side.
void ZoneContours::joinRows(std::size_t row)
{
    const std::uint32_t rowBegin = m_rowStart[row];
    const std::uint32_t aboveBegin = m_rowStart[row - 1];
    const auto rowEnd = static_cast<std::uint32_t>(m_segments.size());
    std::uint32_t i = aboveBegin;
    for (std::uint32_t j = rowBegin; j < rowEnd; ++j) {
        const int x0 = m_segments[j].x0;
        const int x1 = lastX(j, rowEnd);
        const bool zone = black(j, rowBegin);
        while (lastX(i, rowBegin) + 1 < x0) {
            ++i;
        }
        for (std::uint32_t k = i; k < rowBegin && m_segments[k].x0 <= x1 + 1; ++k) {
            if (black(k, aboveBegin) != zone) {
                continue;
            }
            if (zone ? lastX(k, rowBegin) < x0 || m_segments[k].x0 > x1
                     : m_segments[k].parent == 0 && m_segments[j].parent == 0) {
                continue; // black ones touching by a corner, or white ones already round the zone
            }
            join(k, j);
        }
    }
}

std::uint32_t ZoneContours::root(std::uint32_t segment)
{
    while (m_segments[segment].parent != segment) {
        const std::uint32_t grandparent = m_segments[m_segments[segment].parent].parent;
        m_segments[segment].parent = grandparent;
        segment = grandparent;
    }
    return segment;
}

void ZoneContours::join(std::uint32_t a, std::uint32_t b)
{
    const std::uint32_t ra = root(a);
    const std::uint32_t rb = root(b);
    if (ra < rb) {
        m_segments[rb].parent = ra;
    } else if (rb < ra) {
        m_segments[ra].parent = rb;
    }
}

double ZoneContours::firstLengthBelow(double limit) const
{
    // A component's root is its first segment, so the roots from the last one back are the
    // borders in the order of the list.
    double smallest = std::numeric_limits<double>::max();
    for (auto segment = static_cast<std::uint32_t>(m_segments.size()); segment-- > 0;) {
        if (m_segments[segment].parent != segment) {
            continue;
        }
        const double length = borderLength(segment);
        if (length < limit) {
            return length;
        }
        smallest = std::min(smallest, length);
    }
    return smallest;
}

// The border met at the component's first pixel, followed on an image of the pixels around the
// component, which are all that the border following reads.
double ZoneContours::borderLength(std::uint32_t component) const
{
    int firstRow = 0;
    int lastRow = m_rows - 1;
    int minX = 0;
    int maxX = m_cols - 1;
    bool hole = false;
    if (component != 0) {
        const auto boxRow = static_cast<std::size_t>(
            std::upper_bound(m_rowStart.begin(), m_rowStart.end(), component) - m_rowStart.begin() - 1);
        hole = black(component, m_rowStart[boxRow]);
        firstRow = static_cast<int>(boxRow) + m_border;
        lastRow = firstRow;
        minX = m_segments[component].x0;
        maxX = lastX(component, m_rowStart[boxRow + 1]);
        for (std::size_t row = boxRow; row + 1 < m_rowStart.size(); ++row) {
            bool met = false;
            for (std::uint32_t k = m_rowStart[row]; k < m_rowStart[row + 1]; ++k) {
                if (m_segments[k].parent == component) {
                    met = true;
                    minX = std::min(minX, m_segments[k].x0);
                    maxX = std::max(maxX, lastX(k, m_rowStart[row + 1]));
                }
            }
            if (!met) {
                break;
            }
            lastRow = static_cast<int>(row) + m_border;
        }
    }
    const int left = std::max(0, minX - traceMargin);
    const int right = std::min(m_cols - 1, maxX + traceMargin);
    const int top = std::max(0, firstRow - traceMargin);
    const int bottom = std::min(m_rows - 1, lastRow + traceMargin);

    // White around the zone, inside a black frame as cv::findContours adds it.
    const int stride = right - left + 3;
    std::vector<unsigned char> image(static_cast<std::size_t>(stride) * static_cast<std::size_t>(bottom - top + 3), 0);
    for (int row = top; row <= bottom; ++row) {
        unsigned char* pixels = image.data() + static_cast<std::size_t>(row - top + 1) * static_cast<std::size_t>(stride);
        std::fill(pixels + 1, pixels + stride - 1, static_cast<unsigned char>(1));
        const int boxRow = row - m_border;
        if (boxRow < 0 || boxRow + 1 >= static_cast<int>(m_rowStart.size())) {
            continue;
        }
        const std::uint32_t rowEnd = m_rowStart[static_cast<std::size_t>(boxRow) + 1];
        for (std::uint32_t k = m_rowStart[static_cast<std::size_t>(boxRow)] + 1; k < rowEnd; k += 2) {
            const int x0 = m_segments[k].x0;
            const int x1 = lastX(k, rowEnd);
            if (x1 >= left && x0 <= right) {
                std::fill(pixels + std::max(x0, left) - left + 1, pixels + std::min(x1, right) - left + 2,
                          static_cast<unsigned char>(0));
            }
        }
    }
    // A hole's border starts on the white pixel left of the hole's first pixel.
    const int originX = hole ? m_segments[component].x0 - 1 : m_segments[component].x0;
    const unsigned char* start = image.data() + static_cast<std::size_t>(firstRow - top + 1) * static_cast<std::size_t>(stride) +
                                 (originX - left + 1);
    const auto around = 2 * static_cast<std::size_t>(stride + bottom - top);
    return approximatedLength(followBorder(start, stride, around, hole), cvPoint(originX, firstRow), hole);
}

} // namespace Vostra::LibOrvid::Analysis::Maxima
