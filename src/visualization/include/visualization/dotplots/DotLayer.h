#pragma once
// The dot layer of a dot plot: the curves whose samples are series of the plot's DotCloud are
// drawn together, the curves of one z value as one layer composited from their symbols'
// stamps (StampCompositor) in the order Qwt draws them, and the layer is drawn once by the
// first curve of the group that Qwt draws. The points' pixel positions are kept for the
// cloud's points and the axes, so a redraw that only recolours maps nothing again, and each
// group's layer is kept, so a replot that changes nothing of it (a zoning item dragged)
// composites nothing. The images and position buffers are kept and reused.

#include "liborvidqt/display/DotCloud.h"
#include "liborvidqt/display/PointSpan.h"
#include "liborvidqt/display/StampCompositor.h"

#include <qwt_series_data.h>

#include <QImage>
#include <QPointF>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class QPainter;
class QwtScaleMap;
class QwtSymbol;

namespace Vostra::Gui::Visualization::Dotplots {

class DotCurve;

// The points of the spans, taken as one sequence, mapped to pixels of `bounds` (relative to its
// corner) as Qwt's point mapper rounds a curve's points: out[i] for point i, outsideRaster for a
// point outside. In parallel on Qt's global pool; `out` is resized, its memory reused.
void mapDotPixels(const std::vector<LibOrvidQt::PointSpan>& spans, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                  const QRect& bounds, std::vector<LibOrvidQt::PackedPixel>& out);

// The symbol as Qwt caches it for raster devices: its bounding rectangle's size, drawn with
// the painter's hints at the rectangle's origin (premultiplied ARGB).
QImage symbolStampOf(const QwtSymbol& symbol, const QPainter& painter);

// Series k of a cloud, read in place: the cloud must neither change nor go away while the
// series is a curve's data (the dot plots rebuild their curves before they refill the cloud).
class DotCloudSeries : public QwtSeriesData<QPointF>
{
public:
    DotCloudSeries(const LibOrvidQt::DotCloud* cloud, std::size_t k);

    size_t size() const override { return m_size; }
    QPointF sample(size_t i) const override;
    // Smallest and largest coordinates, as Qwt's own series give; (1, 1, -2, -2) when empty.
    QRectF boundingRect() const override;

    const LibOrvidQt::DotCloud* cloud() const { return m_cloud; }
    std::size_t seriesIndex() const { return m_k; }

private:
    const LibOrvidQt::DotCloud* m_cloud;
    std::size_t m_k;
    std::size_t m_size;
    const std::uint32_t* m_order;
    mutable bool m_bounds_known = false;
};

class DotLayer
{
public:
    // The curves that may share layers, in the order they were attached (Qwt's order within
    // one z value).
    void setCurves(std::vector<const DotCurve*> curves);

    // Draws the layer of `curve`'s group when `curve` is the first of the group, nothing
    // otherwise. The curve's data is a DotCloudSeries; `bounds` is the canvas within the clip.
    void draw(const DotCurve& curve, QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
              const QRect& bounds);

    // Layers composited since construction (not those drawn again from the kept one).
    int composedLayerCount() const { return m_composed; }
    // Times the cloud's points were mapped to pixels since construction.
    std::uint64_t pixelMappingCount() const { return m_pixels_generation; }

private:
    struct PixelKey {
        const LibOrvidQt::DotCloud* cloud = nullptr;
        std::uint64_t points = 0;
        double xs1 = 0, xs2 = 0, xp1 = 0, xp2 = 0;
        double ys1 = 0, ys2 = 0, yp1 = 0, yp2 = 0;
        QRect bounds;
        bool operator==(const PixelKey& other) const;
    };
    struct GroupKey {
        std::uint64_t pixels = 0;
        std::uint64_t series = 0;
        std::vector<std::size_t> members;
        std::vector<QImage> stamps;
        bool operator==(const GroupKey& other) const;
    };
    struct Group {
        bool valid = false;
        GroupKey key;
        QImage image;
        QRect touched;
    };

    void mapPixels(const LibOrvidQt::DotCloud& cloud, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                   const QRect& bounds);

    std::vector<const DotCurve*> m_curves;
    bool m_has_pixels = false;
    PixelKey m_pixel_key;
    std::uint64_t m_pixels_generation = 0;
    std::vector<LibOrvidQt::PackedPixel> m_pixels;
    // By the index of the group's first curve.
    std::map<std::size_t, Group> m_groups;
    LibOrvidQt::StampCompositor m_compositor;
    int m_composed = 0;
};

} // namespace Vostra::Gui::Visualization::Dotplots
