#pragma once
// A scatter series drawn on a raster as copies of one small symbol image, the way a
// QwtPlotCurve with a cached symbol draws on raster devices, but without drawing every copy:
// the points are counted per pixel, then the symbol is composited once per pixel with the
// opacity of as many stacked copies. The same colour stacked n times over a background
// gives the background times (1 - a)^n, whatever the order, so the picture is that of the
// copies drawn one by one, up to the rounding of 8-bit channels.
//
// Which copies are drawn follows the curve's point filter: the points are taken in chunks of
// 500, and within a chunk only the first point of each pixel inside the bounds is drawn.

#include "liborvidqt/display/OrderedTasks.h"
#include "liborvidqt/display/PointSpan.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QThreadPool>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vostra::LibOrvidQt {

// How many copies start at each pixel of `bounds` (row by row).
struct StampCounts {
    QRect bounds;
    std::vector<std::uint32_t> counts;
};

constexpr std::size_t symbolChunkSize = 500;

// The points of the spans, taken as one sequence, mapped to pixels by mapX and mapY (data unit
// -> pixel as a double) and rounded to the nearest pixel; per chunk of `chunkSize` points of
// the sequence, each pixel inside `bounds` counts once. Chunks are counted on Qt's global pool.
template <class MapX, class MapY>
StampCounts countStamps(const std::vector<PointSpan>& spans, const MapX& mapX, const MapY& mapY, const QRect& bounds,
                        std::size_t chunkSize = symbolChunkSize)
{
    StampCounts result{bounds, std::vector<std::uint32_t>(static_cast<std::size_t>(std::max(0, bounds.width()))
                                                          * static_cast<std::size_t>(std::max(0, bounds.height())), 0)};
    std::size_t count = 0;
    std::vector<std::size_t> starts; // of each span in the sequence
    for (const auto& span : spans) {
        starts.push_back(count);
        count += span.size;
    }
    if (result.counts.empty() || count == 0) {
        return result;
    }
    const std::size_t chunks = (count + chunkSize - 1) / chunkSize;
    const std::size_t threads = static_cast<std::size_t>(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    const std::size_t tasks = std::max<std::size_t>(1, std::min(threads, chunks / 16));
    const int left = bounds.left();
    const int top = bounds.top();
    const int width = bounds.width();
    const int height = bounds.height();
    auto parts = resultsInPositionOrder(tasks, [&](std::size_t task) {
        const std::size_t first = chunks * task / tasks * chunkSize;
        const std::size_t end = std::min(count, chunks * (task + 1) / tasks * chunkSize);
        std::vector<std::uint32_t> counts(result.counts.size(), 0);
        // The last chunk that drew at each pixel, plus one.
        std::vector<std::uint32_t> drawnIn(result.counts.size(), 0);
        std::size_t span = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), first) - starts.begin()) - 1;
        for (std::size_t i = first; i < end; ++span) {
            const std::size_t spanEnd = std::min(end, starts[span] + spans[span].size);
            const QPointF* points = spans[span].points - starts[span];
            for (; i < spanEnd; ++i) {
                const int dx = qRound(mapX(points[i].x())) - left;
                const int dy = qRound(mapY(points[i].y())) - top;
                if (dx < 0 || dx >= width || dy < 0 || dy >= height) {
                    continue;
                }
                const auto pixel = static_cast<std::size_t>(dy) * static_cast<std::size_t>(width) + static_cast<std::size_t>(dx);
                const auto mark = static_cast<std::uint32_t>(i / chunkSize + 1);
                if (drawnIn[pixel] != mark) {
                    drawnIn[pixel] = mark;
                    ++counts[pixel];
                }
            }
        }
        return counts;
    });
    for (const auto& part : parts) {
        for (std::size_t p = 0; p < part.size(); ++p) {
            result.counts[p] += part[p];
        }
    }
    return result;
}

// The picture of the copies over a transparent image of the counts' bounds: `stamp`
// (premultiplied ARGB, one colour at varying opacity) drawn with its top-left corner at each
// counted pixel plus `offset`, as many times as counted. Format ARGB32_Premultiplied; pixel
// (0, 0) is the bounds' top-left corner.
QImage composeStamps(const StampCounts& counts, const QImage& stamp, const QPoint& offset);

} // namespace Vostra::LibOrvidQt
