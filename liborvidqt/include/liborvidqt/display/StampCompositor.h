#pragma once
// Dot series drawn as copies of a small pre-rendered symbol image (a stamp) composited
// straight into a premultiplied ARGB raster, with the picture of drawing the copies one by one
// with QPainter's source-over (up to the rounding of 8-bit channels): series after series,
// each series' points in order. Which copies are drawn follows a QwtPlotCurve's point filter:
// the points of a series are taken in chunks of 500, and within a chunk only the first point
// of each pixel inside the raster is drawn. The raster is cut into bands of rows composited in
// parallel on Qt's global pool; every band keeps the drawing order, so the picture does not
// depend on the number of threads.

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vostra::LibOrvidQt {

// A point's pixel in the raster, packed as y << 16 | x; outsideRaster for a point whose pixel
// lies outside it.
using PackedPixel = std::int32_t;
constexpr PackedPixel outsideRaster = -1;
inline PackedPixel packedPixel(int x, int y) { return static_cast<PackedPixel>((y << 16) | x); }

// One series: its points are pixels[order[i]] for i below count (pixels[i] without an order).
struct StampedSeries {
    const PackedPixel* pixels = nullptr;
    const std::uint32_t* order = nullptr;
    std::size_t count = 0;
    // Premultiplied ARGB; its pixel (0, 0) lands at a point's pixel plus `offset`.
    QImage stamp;
    QPoint offset;
};

class StampCompositor {
public:
    static constexpr std::size_t chunkSize = 500;

    // Composites the series in order over `raster` (Format_ARGB32_Premultiplied, at most
    // 32767 pixels wide and high). Returns the rectangle of the raster that changed.
    QRect composite(QImage& raster, const std::vector<StampedSeries>& series);

private:
    // What one band of rows works in, kept from call to call.
    struct BandBuffers {
        // A cell per pixel of the band's anchor rows, then spareCells more that the points
        // outside the band count in, so that the counting loop takes no branch on a point:
        // the chunk that last counted at the pixel in the low 16 bits (by the band's own chunk
        // numbers, never 0, cleared only when they wrap around), and in the high 16 bits the
        // copies counted at it for the series being composited, held at 65535 (more copies
        // than 256 change no pixel: every channel moves one way and stops within 256). Four
        // bytes, so that a band's cells stay in its core's own cache.
        std::vector<std::uint32_t> cells;
        // The number of the band's last chunk.
        std::uint16_t chunk = 0;
        std::vector<PackedPixel> counted;
        std::vector<PackedPixel> byRow;
        std::vector<std::uint32_t> rowStarts;
        // The number of the band's next chunk; on wrap-around all marks are cleared first.
        std::uint16_t nextChunk();
    };
    std::vector<BandBuffers> m_bands;
};

} // namespace Vostra::LibOrvidQt
