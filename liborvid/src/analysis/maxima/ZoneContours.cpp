#include "ZoneContours.h"

#include "libutils/Contract.h"

#include <opencv2/core/core_c.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>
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

} // namespace

ZoneContours::ZoneContours(const std::vector<PixelRun>& runs, std::size_t minX, std::size_t minY, std::size_t maxX,
                           std::size_t maxY, int border)
{
    VEXOR_EXPECTS(maxX >= minX && maxY >= minY && border >= 1);
    m_rows = narrow<int>(maxY - minY) + 2 * border + 1;
    m_cols = narrow<int>(maxX - minX) + 2 * border + 1;
    m_rowStart.reserve(static_cast<std::size_t>(m_rows) + 1);
    const PixelRun* next = runs.data();
    const PixelRun* const last = runs.data() + runs.size();
    for (int row = 0; row < m_rows; ++row) {
        m_rowStart.push_back(narrow<std::uint32_t>(m_segments.size()));
        const PixelRun* rowEnd = next;
        if (row >= border && row - border <= narrow<int>(maxY - minY)) {
            const std::size_t y = minY + static_cast<std::size_t>(row - border);
            while (rowEnd != last && rowEnd->y == y) {
                VEXOR_EXPECTS(rowEnd->x0 >= minX && rowEnd->x1 <= maxX && rowEnd->x0 <= rowEnd->x1);
                ++rowEnd;
            }
        }
        addRow(next, rowEnd, minX, border);
        next = rowEnd;
        if (row > 0) {
            joinRows(row);
        }
    }
    VEXOR_EXPECTS(next == last);
    m_rowStart.push_back(narrow<std::uint32_t>(m_segments.size()));
    // Each parent is an earlier segment: one pass in order leaves every segment on its root.
    for (std::uint32_t& parent : m_parent) {
        parent = m_parent[parent];
    }
}

void ZoneContours::addRow(const PixelRun* begin, const PixelRun* end, std::size_t minX, int shift)
{
    auto add = [this](int x0, int x1, bool zone) {
        m_parent.push_back(narrow<std::uint32_t>(m_segments.size()));
        m_segments.push_back({x0, x1, zone});
    };
    int x = 0;
    for (const PixelRun* run = begin; run != end; ++run) {
        const int x0 = narrow<int>(run->x0 - minX) + shift;
        const int x1 = narrow<int>(run->x1 - minX) + shift;
        add(x, x0 - 1, false);
        add(x0, x1, true);
        x = x1 + 1;
    }
    add(x, m_cols - 1, false);
}

// White segments join when they touch by a side or a corner, black ones only by a side.
void ZoneContours::joinRows(int row)
{
    const std::uint32_t prevEnd = m_rowStart[static_cast<std::size_t>(row)];
    std::uint32_t i = m_rowStart[static_cast<std::size_t>(row) - 1];
    for (std::uint32_t j = prevEnd; j < m_segments.size(); ++j) {
        const Segment& current = m_segments[j];
        while (m_segments[i].x1 + 1 < current.x0) {
            ++i;
        }
        for (std::uint32_t k = i; k < prevEnd && m_segments[k].x0 <= current.x1 + 1; ++k) {
            const Segment& above = m_segments[k];
            if (above.zone != current.zone) {
                continue;
            }
            if (current.zone && (above.x1 < current.x0 || above.x0 > current.x1)) {
                continue;
            }
            join(k, j);
        }
    }
}

std::uint32_t ZoneContours::root(std::uint32_t segment)
{
    while (m_parent[segment] != segment) {
        m_parent[segment] = m_parent[m_parent[segment]];
        segment = m_parent[segment];
    }
    return segment;
}

void ZoneContours::join(std::uint32_t a, std::uint32_t b)
{
    const std::uint32_t ra = root(a);
    const std::uint32_t rb = root(b);
    if (ra < rb) {
        m_parent[rb] = ra;
    } else if (rb < ra) {
        m_parent[ra] = rb;
    }
}

int ZoneContours::rowOf(std::uint32_t segment) const
{
    const auto after = std::upper_bound(m_rowStart.begin(), m_rowStart.end(), segment);
    return static_cast<int>(after - m_rowStart.begin()) - 1;
}

double ZoneContours::firstLengthBelow(double limit) const
{
    // A component's root is its first segment, so the roots from the last one back are the
    // borders in the order of the list.
    double smallest = std::numeric_limits<double>::max();
    for (auto segment = static_cast<std::uint32_t>(m_segments.size()); segment-- > 0;) {
        if (m_parent[segment] != segment) {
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

// The border met at the component's first pixel, traced by OpenCV on an image of the pixels
// around the component, which are all the border following reads: the same chain code from the
// same start, the same approximation and the same length as on the whole image.
double ZoneContours::borderLength(std::uint32_t component) const
{
    const Segment& first = m_segments[component];
    const int firstRow = rowOf(component);
    int minX = first.x0;
    int maxX = first.x1;
    int maxY = firstRow;
    for (int row = firstRow; row < m_rows; ++row) {
        bool met = false;
        for (std::uint32_t k = m_rowStart[static_cast<std::size_t>(row)];
             k < m_rowStart[static_cast<std::size_t>(row) + 1]; ++k) {
            if (m_parent[k] == component) {
                met = true;
                minX = std::min(minX, m_segments[k].x0);
                maxX = std::max(maxX, m_segments[k].x1);
            }
        }
        if (!met) {
            break;
        }
        maxY = row;
    }
    const int left = std::max(0, minX - traceMargin);
    const int right = std::min(m_cols - 1, maxX + traceMargin);
    const int top = std::max(0, firstRow - traceMargin);
    const int bottom = std::min(m_rows - 1, maxY + traceMargin);
    const int width = right - left + 1;
    const int height = bottom - top + 1;

    // White around the zone, inside the black frame that cv::findContours adds.
    cv::Mat image(height + 2, width + 2, CV_8U, cv::Scalar(0));
    image(cv::Rect(1, 1, width, height)).setTo(1);
    for (int row = top; row <= bottom; ++row) {
        unsigned char* pixels = image.ptr<unsigned char>(row - top + 1);
        for (std::uint32_t k = m_rowStart[static_cast<std::size_t>(row)];
             k < m_rowStart[static_cast<std::size_t>(row) + 1]; ++k) {
            const Segment& segment = m_segments[k];
            if (segment.zone && segment.x1 >= left && segment.x0 <= right) {
                std::fill(pixels + std::max(segment.x0, left) - left + 1, pixels + std::min(segment.x1, right) - left + 2,
                          static_cast<unsigned char>(0));
            }
        }
    }

    const std::unique_ptr<CvMemStorage, StorageRelease> storage(cvCreateMemStorage(0));
    CvMat header = cvMat(image);
    CvSeq* chains = nullptr;
    cvFindContours(&header, storage.get(), &chains, sizeof(CvChain), CV_RETR_LIST, CV_CHAIN_CODE,
                   cvPoint(left - 1, top - 1));
    // A hole's border starts on the white pixel left of the hole's first pixel.
    const bool hole = first.zone;
    const int originX = hole ? first.x0 - 1 : first.x0;
    for (CvSeq* chain = chains; chain; chain = chain->h_next) {
        const CvPoint origin = reinterpret_cast<CvChain*>(chain)->origin;
        if (origin.x != originX || origin.y != firstRow || (CV_IS_SEQ_HOLE(chain) != 0) != hole) {
            continue;
        }
        CvSeq* polygon = cvApproxChains(chain, storage.get(), CV_CHAIN_APPROX_TC89_L1, 0, 0, 0);
        VEXOR_ENSURES(polygon != nullptr);
        std::vector<cv::Point> points(static_cast<std::size_t>(polygon->total));
        cvCvtSeqToArray(polygon, points.data());
        return cv::arcLength(points, true);
    }
    LibUtils::contractViolation("postcondition: the component's border is among the traced ones", __FILE__, __LINE__);
}

} // namespace Vostra::LibOrvid::Analysis::Maxima
