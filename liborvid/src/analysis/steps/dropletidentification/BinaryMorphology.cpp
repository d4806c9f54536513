#include "liborvid/analysis/steps/dropletidentification/BinaryMorphology.h"

#include "imageprocessing/Parallel.h"
#include "libutils/Contract.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

// OpenCV's elliptic element of radius r keeps, in the row dy (|dy| <= r), the columns
// |dx| <= round(sqrt(r^2 - dy^2)). For an integer dx >= 1 that is (|dx| - 1/2)^2 + dy^2 < r^2,
// and the half-integer makes the bound strict and non-strict alike. In quarter units a
// pixel at offset (dx, dy) therefore lies under the element exactly when
//     max(2 |dx| - 1, 0)^2 + 4 dy^2 <= 4 r^2.
// The left side is a separable "distance": per row, the nearest marked pixel in that row
// decides the first term; per column, the lower envelope of the parabolas 4 (y - y')^2
// (Felzenszwalb and Huttenlocher) gives the minimum over all rows in linear time.
// Only whether that minimum reaches 4 r^2 matters, so every term is capped just above it:
// the capped minimum reaches the bound exactly when the true one does, and the terms fit
// 32 bits whatever the map's size.

namespace Vostra::LibOrvid::Analysis::Steps {

namespace {

using Distance = std::int32_t;

// Rows (or columns) go to the pool in bands of this many.
constexpr int linesPerBand = 16;

std::size_t bandsOf(int lines)
{
    return static_cast<std::size_t>((lines + linesPerBand - 1) / linesPerBand);
}

int bandStart(std::size_t band)
{
    return static_cast<int>(band) * linesPerBand;
}

// For every pixel, max(2h - 1, 0)^2 with h the distance to the nearest marked pixel of
// its row, capped at `unreachable` (also when the row has none). Rows are independent: bands
// of them run side by side.
void rowTerms(const cv::Mat& map, bool markOnes, Distance unreachable, cv::Mat& terms)
{
    const int width = map.cols;
    LibImageProcessing::parallelFor(bandsOf(map.rows), [&](std::size_t band) {
        std::vector<Distance> nearest(static_cast<std::size_t>(width));
        for (int y = bandStart(band); y < std::min(map.rows, bandStart(band + 1)); ++y) {
            const float* row = map.ptr<float>(y);
            Distance last = unreachable;
            for (int x = 0; x < width; ++x) {
                last = ((row[x] > 0.5F) == markOnes) ? 0 : std::min(last + 1, unreachable);
                nearest[static_cast<std::size_t>(x)] = last;
            }
            last = unreachable;
            for (int x = width - 1; x >= 0; --x) {
                last = ((row[x] > 0.5F) == markOnes) ? 0 : std::min(last + 1, unreachable);
                auto& h = nearest[static_cast<std::size_t>(x)];
                h = std::min(h, last);
                const std::int64_t odd =
                    h == 0 ? 0 : (2 * static_cast<std::int64_t>(h) - 1) * (2 * static_cast<std::int64_t>(h) - 1);
                const auto term = static_cast<Distance>(std::min<std::int64_t>(odd, unreachable));
                std::memcpy(terms.ptr(y) + sizeof(Distance) * static_cast<std::size_t>(x), &term, sizeof term);
            }
        }
    });
}

// result(y) = min over y' of f(y') + 4 (y - y')^2, capped at `unreachable`; the values f(y')
// equal to `unreachable` take no part.
void columnEnvelope(const std::vector<Distance>& f, std::vector<int>& apex, std::vector<double>& start,
                    std::vector<Distance>& result, Distance unreachable)
{
    const int n = static_cast<int>(f.size());
    int k = -1;
    for (int q = 0; q < n; ++q) {
        if (f[static_cast<std::size_t>(q)] == unreachable) {
            continue;
        }
        const auto crossing = [&](int p) {
            const double numerator = static_cast<double>((f[static_cast<std::size_t>(q)] + 4LL * q * q) -
                                                         (f[static_cast<std::size_t>(p)] + 4LL * p * p));
            // The apexes are integers, so the comparisons below are exact in double.
            return numerator / (8.0 * (q - p));
        };
        double s = 0.0;
        while (k >= 0) {
            s = crossing(apex[static_cast<std::size_t>(k)]);
            if (k > 0 && s <= start[static_cast<std::size_t>(k)]) {
                --k;
                continue;
            }
            break;
        }
        ++k;
        apex[static_cast<std::size_t>(k)] = q;
        start[static_cast<std::size_t>(k)] = k == 0 ? -std::numeric_limits<double>::infinity() : s;
    }
    if (k < 0) {
        std::fill(result.begin(), result.end(), unreachable);
        return;
    }
    int j = 0;
    for (int y = 0; y < n; ++y) {
        while (j < k && start[static_cast<std::size_t>(j + 1)] <= y) {
            ++j;
        }
        const std::int64_t d = y - apex[static_cast<std::size_t>(j)];
        const std::int64_t value = f[static_cast<std::size_t>(apex[static_cast<std::size_t>(j)])] + 4 * d * d;
        result[static_cast<std::size_t>(y)] = static_cast<Distance>(std::min<std::int64_t>(value, unreachable));
    }
}

static_assert(sizeof(Distance) == sizeof(float), "the row terms share the result's buffer");

// 1 where a marked pixel lies under the element centred there; `inside` gives the value
// written at such pixels (the other pixels get the opposite). The result is written into
// `result`, the map's size and type, which may hold the map's own pixels: each row of the map
// is read to its left end before its terms overwrite it from the right.
LibImageProcessing::Image reach(const cv::Mat& map, std::size_t radius, bool markOnes, float inside, cv::Mat result)
{
    VEXOR_EXPECTS(map.type() == CV_32F);
    VEXOR_EXPECTS(result.type() == CV_32F && result.size() == map.size());
    VEXOR_EXPECTS(radius <= static_cast<std::size_t>(std::numeric_limits<int>::max() - 1) / 2);
    const int width = map.cols;
    const int height = map.rows;
    if (map.empty()) {
        return LibImageProcessing::Image(result);
    }
    // Above 4 r^2 every value means the same: out of reach. A radius whose square does not
    // fit leaves every pixel of the map in reach of any marked pixel.
    const std::int64_t side = std::max(width, height);
    const auto fullLimit = 4 * static_cast<std::int64_t>(radius) * static_cast<std::int64_t>(radius);
    const std::int64_t widest = 4 * side * side + 4 * side * side;
    const auto limit = static_cast<Distance>(
        std::min(fullLimit, std::min<std::int64_t>(widest, std::numeric_limits<Distance>::max() - 2)));
    const Distance unreachable = limit + 1;
    // The row terms are kept in the result's own buffer: each column is read whole before
    // its results overwrite it, and no two workers share a column.
    rowTerms(map, markOnes, unreachable, result);
    // A band's columns are read out of the rows together and written back together, a row's
    // stretch of the band at a time, rather than column by column over every row.
    LibImageProcessing::parallelFor(bandsOf(width), [&](std::size_t band) {
        const int first = bandStart(band);
        const auto columns = static_cast<std::size_t>(std::min(width, bandStart(band + 1)) - first);
        const auto rows = static_cast<std::size_t>(height);
        const std::size_t offset = sizeof(Distance) * static_cast<std::size_t>(first);
        // Column c of the band at [c * rows, (c + 1) * rows).
        std::vector<Distance> block(columns * rows);
        for (std::size_t y = 0; y < rows; ++y) {
            Distance stretch[linesPerBand];
            std::memcpy(stretch, result.ptr(static_cast<int>(y)) + offset, columns * sizeof(Distance));
            for (std::size_t c = 0; c < columns; ++c) {
                block[c * rows + y] = stretch[c];
            }
        }
        std::vector<Distance> column(rows);
        std::vector<Distance> envelope(rows);
        std::vector<int> apex(rows);
        std::vector<double> start(rows);
        for (std::size_t c = 0; c < columns; ++c) {
            std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(c * rows), rows, column.begin());
            columnEnvelope(column, apex, start, envelope, unreachable);
            std::copy(envelope.begin(), envelope.end(), block.begin() + static_cast<std::ptrdiff_t>(c * rows));
        }
        for (std::size_t y = 0; y < rows; ++y) {
            float stretch[linesPerBand];
            for (std::size_t c = 0; c < columns; ++c) {
                stretch[c] = block[c * rows + y] <= limit ? inside : 1.0F - inside;
            }
            std::memcpy(result.ptr(static_cast<int>(y)) + offset, stretch, columns * sizeof(float));
        }
    });
    return LibImageProcessing::Image(result);
}

} // namespace

LibImageProcessing::Image erodeBinary(const LibImageProcessing::Image& map, std::size_t radius)
{
    // A pixel survives unless a 0 lies under the element.
    return reach(map.mat(), radius, false, 0.0F, cv::Mat(map.mat().size(), CV_32F));
}

LibImageProcessing::Image erodeBinaryOver(LibImageProcessing::Image map, std::size_t radius)
{
    cv::Mat pixels = map.mat();
    map = LibImageProcessing::Image();
    const bool alone = pixels.u != nullptr && pixels.u->refcount == 1 && pixels.type() == CV_32F;
    cv::Mat result = alone ? pixels : cv::Mat(pixels.size(), CV_32F);
    return reach(pixels, radius, false, 0.0F, result);
}

LibImageProcessing::Image dilateBinary(const LibImageProcessing::Image& map, std::size_t radius)
{
    return reach(map.mat(), radius, true, 1.0F, cv::Mat(map.mat().size(), CV_32F));
}

} // namespace Vostra::LibOrvid::Analysis::Steps
