#pragma once
// The borders of a zone drawn on its padded box, as OpenCV's border following meets them.

#include "PixelRuns.h"

#include "imageprocessing/LargeBuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Maxima {

// The zone is drawn in black (0) on a white image of its box grown by `border` pixels on
// every side, the image that cv::findContours(RETR_LIST) is given to measure the zone's
// perimeter. That list holds one border per 8-connected white component (its outer border)
// and one per 4-connected black component (the hole it makes in the white around it). The
// raster scan meets each border at the first pixel of its component, and the list is in the
// reverse order of the scan. The components are found on the runs of the rows, and a border
// is traced, on a small image around its component, only when its length is asked for.
class ZoneContours {
public:
    // The runs lie in the box from (minX, minY) to (maxX, maxY); border >= 1.
    ZoneContours(RunsView runs, std::size_t minX, std::size_t minY, std::size_t maxX,
                 std::size_t maxY, int border);

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }

    // The first length below the limit in cv::findContours' order, else the smallest length.
    double firstLengthBelow(double limit) const;

private:
    // Pixels from x0 to the next segment's x0 (or the row's end) of one row of the box, and the
    // earlier segment of its component (itself for the first one). A row's segments are white
    // and black in turn, white at both ends; the white all round the zone is segment 0.
    struct Segment {
        int x0;
        std::uint32_t parent;
    };

    static bool black(std::uint32_t segment, std::uint32_t rowBegin) { return ((segment - rowBegin) & 1U) != 0; }
    int lastX(std::uint32_t segment, std::uint32_t rowEnd) const
    {
        return segment + 1 < rowEnd ? m_segments[segment + 1].x0 - 1 : m_cols - 1;
    }
    void addRow(const PixelRun* begin, const PixelRun* end, std::size_t minX);
    void joinRows(std::size_t row);
    void joinWhiteToSurrounding(std::uint32_t rowBegin);
    std::uint32_t root(std::uint32_t segment);
    void join(std::uint32_t a, std::uint32_t b);
    double borderLength(std::uint32_t component) const;

    int m_rows = 0;
    int m_cols = 0;
    int m_border = 0;
    // Segment 0, then the rows of the zone's box, left to right; the image's other rows are
    // white through and belong to segment 0.
    LibImageProcessing::LargeVector<Segment> m_segments;
    std::vector<std::uint32_t> m_rowStart; // first segment of each row of the box, and the end
};

} // namespace Vostra::LibOrvid::Analysis::Maxima
