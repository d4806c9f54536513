#include "liborvidqt/display/StampCompositor.h"

#include "liborvidqt/display/OrderedTasks.h"
#include "libutils/Contract.h"

#include <QThreadPool>

#include <algorithm>
#include <limits>

namespace Vostra::LibOrvidQt {

namespace {

// x times a / 255 in each of the four 8-bit channels, rounded as QPainter's raster engine does.
inline std::uint32_t stampByteMul(std::uint32_t x, std::uint32_t a)
{
    std::uint32_t t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
    x &= 0xff00ff00u;
    return x | t;
}

// Premultiplied source over premultiplied destination.
inline std::uint32_t stampOver(std::uint32_t source, std::uint32_t destination)
{
    return source + stampByteMul(destination, 255u - (source >> 24));
}

// A stamp's visible pixels, row by row.
struct StampPixels {
    int width = 0;
    int height = 0;
    QPoint offset;
    // width x height premultiplied pixels.
    std::vector<std::uint32_t> argb;
};

StampPixels stampPixelsOf(const StampedSeries& series)
{
    const QImage stamp = series.stamp.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    StampPixels pixels{stamp.width(), stamp.height(), series.offset, {}};
    pixels.argb.reserve(static_cast<std::size_t>(stamp.width()) * static_cast<std::size_t>(stamp.height()));
    for (int y = 0; y < stamp.height(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(stamp.constScanLine(y));
        pixels.argb.insert(pixels.argb.end(), line, line + stamp.width());
    }
    return pixels;
}

// Spare cells past a band's own, at least as many as a stamp is wide, a power of two.
constexpr std::size_t spareCells = 64;

// A band's cells for the counting of one series (see BandBuffers).
struct CountingCells {
    std::uint32_t* cells = nullptr;
    // The band's first anchor row, as an unsigned number (it may lie above the raster).
    std::uint32_t firstRow = 0;
    std::uint32_t rows = 0;
    std::uint32_t width = 0;
};

// Counts the copies of points [first, end) of the series, one chunk, at the pixels of the
// band's anchor rows; every pixel that gets its first copy is written to counted[n], n
// counting them. Returns the new n; counted must have room for one more pixel than it gets.
template <bool ordered>
std::size_t countChunk(const StampedSeries& one, std::size_t first, std::size_t end, std::uint16_t chunk,
                       const CountingCells& band, PackedPixel* counted, std::size_t n)
{
    const PackedPixel* const pixels = one.pixels;
    const std::uint32_t* const order = one.order;
    std::uint32_t* const cells = band.cells;
    const std::size_t spare = static_cast<std::size_t>(band.rows) * band.width;
    for (std::size_t i = first; i < end; ++i) {
        // A point outside the raster has row 65535, below every band.
        const auto pixel = static_cast<std::uint32_t>(pixels[ordered ? order[i] : i]);
        const std::uint32_t row = (pixel >> 16) - band.firstRow;
        const std::uint32_t x = pixel & 0xffffu;
        const std::uint32_t inBand = row < band.rows ? 1u : 0u;
        const std::size_t at = inBand != 0 ? static_cast<std::size_t>(row) * band.width + x : spare + (x & (spareCells - 1));
        const std::uint32_t cell = cells[at];
        const std::uint32_t count = cell >> 16;
        const std::uint32_t fresh = (cell & 0xffffu) != chunk ? 1u : 0u;
        counted[n] = static_cast<PackedPixel>(pixel);
        n += fresh & (count == 0 ? 1u : 0u) & inBand;
        cells[at] = chunk | ((count + (fresh & (count != 0xffffu ? 1u : 0u))) << 16);
    }
    return n;
}

struct ChangedRows {
    int left = std::numeric_limits<int>::max();
    int top = std::numeric_limits<int>::max();
    int right = -1;
    int bottom = -1;
};

} // namespace

std::uint16_t StampCompositor::BandBuffers::nextChunk()
{
    if (chunk == std::numeric_limits<std::uint16_t>::max()) {
        for (std::uint32_t& cell : cells) {
            cell &= 0xffff0000u;
        }
        chunk = 0;
    }
    return ++chunk;
}

QRect StampCompositor::composite(QImage& raster, const std::vector<StampedSeries>& series)
{
    VEXOR_EXPECTS(raster.format() == QImage::Format_ARGB32_Premultiplied);
    VEXOR_EXPECTS(raster.width() < 32768 && raster.height() < 32768);
    const int width = raster.width();
    const int height = raster.height();
    if (width <= 0 || height <= 0 || series.empty()) {
        return {};
    }
    std::vector<StampPixels> stamps;
    for (const auto& one : series) {
        stamps.push_back(stampPixelsOf(one));
    }
    // The anchor rows whose stamps reach into rows [top, end): (top - reach below, end - reach above).
    int reachAbove = 0;
    int reachBelow = 1;
    for (std::size_t s = 0; s < stamps.size(); ++s) {
        if (s == 0 || stamps[s].offset.y() < reachAbove) {
            reachAbove = stamps[s].offset.y();
        }
        reachBelow = std::max(reachBelow, stamps[s].offset.y() + stamps[s].height);
    }
    const auto threads = static_cast<std::size_t>(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    const std::size_t bands = std::max<std::size_t>(1, std::min(threads, static_cast<std::size_t>(height) / 16));
    if (m_bands.size() < bands) {
        m_bands.resize(bands);
    }
    // A band counts in the cells of the anchor rows that reach it only.
    const auto anchorRowsOf = [&](std::size_t band) {
        const int bandTop = static_cast<int>(static_cast<std::size_t>(height) * band / bands);
        const int bandEnd = static_cast<int>(static_cast<std::size_t>(height) * (band + 1) / bands);
        return std::make_pair(bandTop - reachBelow + 1, bandEnd - reachAbove);
    };
    for (std::size_t b = 0; b < bands; ++b) {
        const auto [first, end] = anchorRowsOf(b);
        const std::size_t cells = static_cast<std::size_t>(end - first) * static_cast<std::size_t>(width) + spareCells;
        // Marks left by another layout are the band's older chunks: they never equal a new one.
        if (m_bands[b].cells.size() < cells) {
            m_bands[b].cells.resize(cells);
        }
        m_bands[b].rowStarts.resize(static_cast<std::size_t>(height) + 1);
    }
    uchar* const bits = raster.bits();
    const auto stride = static_cast<std::size_t>(raster.bytesPerLine());

    // Every series is composited in two steps: its copies are counted per pixel (at most one
    // per chunk and pixel), then each counted pixel gets its copies in row order. Copies of one
    // series are one colour, so their order does not change the picture.
    const auto changed = resultsInPositionOrder(bands, [&](std::size_t band) {
        const int bandTop = static_cast<int>(static_cast<std::size_t>(height) * band / bands);
        const int bandEnd = static_cast<int>(static_cast<std::size_t>(height) * (band + 1) / bands);
        BandBuffers& buffers = m_bands[band];
        const auto [firstAnchorRow, endAnchorRow] = anchorRowsOf(band);
        const CountingCells counting{buffers.cells.data(), static_cast<std::uint32_t>(firstAnchorRow),
                                     static_cast<std::uint32_t>(endAnchorRow - firstAnchorRow),
                                     static_cast<std::uint32_t>(width)};
        const std::size_t anchorCells = static_cast<std::size_t>(counting.rows) * counting.width;
        std::uint32_t* const cells = buffers.cells.data();
        const auto cellOf = [cells, firstAnchorRow = firstAnchorRow, width](int x, int y) -> std::uint32_t& {
            return cells[static_cast<std::size_t>(y - firstAnchorRow) * static_cast<std::size_t>(width)
                         + static_cast<std::size_t>(x)];
        };
        auto& counted = buffers.counted;
        auto& byRow = buffers.byRow;
        auto& rowStarts = buffers.rowStarts;
        ChangedRows rows;
        for (std::size_t s = 0; s < series.size(); ++s) {
            const StampedSeries& one = series[s];
            const StampPixels& stamp = stamps[s];
            if (stamp.width == 0 || stamp.height == 0) {
                continue;
            }
            const int above = stamp.offset.y();
            // Every pixel is counted first once at most, and one more is written past the last.
            const std::size_t room = std::min(one.count, anchorCells) + 1;
            if (counted.size() < room) {
                counted.resize(room);
            }
            std::size_t n = 0;
            for (std::size_t first = 0; first < one.count; first += chunkSize) {
                const std::size_t end = std::min(one.count, first + chunkSize);
                const std::uint16_t chunk = buffers.nextChunk();
                n = one.order != nullptr ? countChunk<true>(one, first, end, chunk, counting, counted.data(), n)
                                         : countChunk<false>(one, first, end, chunk, counting, counted.data(), n);
            }
            // The spare cells counted points of other bands only. Their counts go now: a later
            // layout may make them cells of its anchor rows, where a count left over would hide
            // a pixel's first copy.
            for (std::size_t k = 0; k < spareCells; ++k) {
                cells[anchorCells + k] &= 0xffffu;
            }
            // The counted pixels by row, for a composition that walks the raster in order.
            std::fill(rowStarts.begin(), rowStarts.end(), 0u);
            for (std::size_t i = 0; i < n; ++i) {
                ++rowStarts[static_cast<std::size_t>(counted[i] >> 16) + 1];
            }
            for (std::size_t y = 1; y < rowStarts.size(); ++y) {
                rowStarts[y] += rowStarts[y - 1];
            }
            byRow.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                byRow[rowStarts[static_cast<std::size_t>(counted[i] >> 16)]++] = counted[i];
            }
            for (const PackedPixel pixel : byRow) {
                const int y = pixel >> 16;
                const int x = pixel & 0xffff;
                std::uint32_t& cell = cellOf(x, y);
                const std::uint32_t copies = cell >> 16;
                cell &= 0xffffu;
                const int top = y + above;
                const int rowFrom = std::max(top, bandTop);
                const int rowTo = std::min(top + stamp.height, bandEnd);
                const int left = x + stamp.offset.x();
                const int columnFrom = std::max(left, 0);
                const int columnTo = std::min(left + stamp.width, width);
                for (int row = rowFrom; row < rowTo; ++row) {
                    auto* line = reinterpret_cast<std::uint32_t*>(bits + static_cast<std::size_t>(row) * stride);
                    const std::uint32_t* source =
                        stamp.argb.data() + static_cast<std::size_t>(row - top) * static_cast<std::size_t>(stamp.width);
                    for (int column = columnFrom; column < columnTo; ++column) {
                        const std::uint32_t s32 = source[column - left];
                        if (s32 == 0) {
                            continue;
                        }
                        std::uint32_t d32 = line[column];
                        // Further copies change nothing once the pixel stops changing.
                        for (std::uint32_t copy = 0; copy < copies; ++copy) {
                            const std::uint32_t next = stampOver(s32, d32);
                            if (next == d32) {
                                break;
                            }
                            d32 = next;
                        }
                        line[column] = d32;
                    }
                }
                if (rowFrom < rowTo && columnFrom < columnTo) {
                    rows.left = std::min(rows.left, columnFrom);
                    rows.right = std::max(rows.right, columnTo - 1);
                    rows.top = std::min(rows.top, rowFrom);
                    rows.bottom = std::max(rows.bottom, rowTo - 1);
                }
            }
        }
        return rows;
    });
    QRect touched;
    for (const auto& rows : changed) {
        if (rows.right >= rows.left && rows.bottom >= rows.top) {
            touched |= QRect(QPoint(rows.left, rows.top), QPoint(rows.right, rows.bottom));
        }
    }
    return touched;
}

} // namespace Vostra::LibOrvidQt
