/*
 * Rasterises one chamber geometry into images of ones and zeros at the configured resolution. The
 * drawing class turns millimetres into pixels and paints shapes over one another, so where two
 * overlap the later one wins. The regular mask is the chamber plate with the tank corner cut out.
 * The main mask is either that plate with the outlet channel and an optional pillar, or a
 * simplified plate that carries the pillar in every case. Both images have the same size,
 * extension columns included.
 */
#include "liborvid/analysis/chipmasks/IlvoMaskGenerator.h"

#include "liborvid/analysis/chipmasks/MaskDrawing.h"
#include "libutils/Contract.h"
#include "libutils/Rounding.h"
#include "libutils/RuntimeError.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Vostra::LibOrvid::Analysis::Masks {

using LibImageProcessing::Image;
using LibUtils::narrow;
using LibUtils::roundToSize;
using LibUtils::SizePoint;

namespace {

// The drawing of one Ilvo mask at one scale.
class IlvoDrawing {
public:
    IlvoDrawing(const MaskIlvoV1Generator& geometry, double scale, bool extended)
        : g(geometry), s(scale), extended(extended)
    {
    }

    // Callers pass sums and differences in millimetres and round once. With rounding to the
    // nearest pixel, 10.6 - 5.4 gives 5, but rounding each term first gives 11 - 5 = 6.
    std::size_t px(double millimetres) const { return roundToSize(millimetres * s); }

    // The tank cut out of the bottom-right corner, optionally with the outlet channel.
    void drawTank(Image& image, bool withChannel) const
    {
        const SizePoint a{px(g.chamberLength - g.tankWidth), px(g.chamberHeight - g.tankHeight)};
        const std::size_t r = px(g.tankCornerRadius);
        // Guards the unsigned subtraction in the next line, which would wrap to a huge width if
        // the tank began beyond the right edge.
        VEXOR_EXPECTS(image.width() >= a.x());
        // The cut runs to the image's right edge rather than over tankWidth, so it also covers the
        // extension columns.
        drawRectangle(image, a, {image.width() - a.x(), px(g.tankHeight)}, 0.0, true);
        // Rounds the tank corner: the r by r square goes back to 1, then a disc of 0 around the
        // square's inner corner leaves only the piece outside the arc. In the other order the
        // square would erase that quarter of the disc.
        drawRectangle(image, a, {r, r}, 1.0, true);
        drawDisc(image, {a.x() + r, a.y() + r}, r, 0.0, true);
        if (!withChannel) {
            return;
        }
        const std::size_t endRadius = px(g.channelEndRadius);
        const std::size_t length = px(g.channelLength);
        const SizePoint b{px(g.chamberLength - g.channelRightInset), px(g.chamberHeight - g.channelBottomInset)};
        // Keeps the top of the channel from wrapping below row 0.
        VEXOR_EXPECTS(b.y() >= length);
        const SizePoint top{b.x(), b.y() - length};
        drawCapsule(image, top.x(), top.y(), b.y(), endRadius, length);
        // The check on the sum is enough: if endRadius exceeds extensionPixels the difference
        // below wraps, and adding 500 brings it back.
        VEXOR_EXPECTS(g.extensionPixels + 500 >= endRadius);
        // Starts at the centre column of the capsule and ends at top.x() + extensionPixels + 500.
        // It is drawn without an extension too, and OpenCV clips what lies outside the image.
        drawRectangle(image, {top.x() + endRadius, top.y()},
                      {g.extensionPixels - endRadius + 500, length + 2 * endRadius}, 1.0, true);
        if (extended) {
            // Centred on the column where the strip ends, so that it rounds off the far end.
            drawCapsule(image, top.x() + 500 + (g.extensionPixels - endRadius), top.y(), b.y(), endRadius, length);
        }
    }

    // The rhombus pillar (half-diagonals 175 and 100 px) widened by 45 px, set to 0.
    static void drawPillar(Image& image, const SizePoint& c)
    {
        constexpr std::size_t halfLength = 175;
        constexpr std::size_t halfHeight = 100;
        constexpr std::size_t halfWidth = 45;
        // Keeps the unsigned subtractions for the left and top vertices from wrapping.
        if (c.x() < halfLength || c.y() < halfHeight) {
            throw LibUtils::RuntimeError(L"The Ilvo pillar does not fit the chamber mask at this m_resolution");
        }
        const std::array<SizePoint, 4> vertices{
            SizePoint{c.x() + halfLength, c.y()}, SizePoint{c.x(), c.y() + halfHeight},
            SizePoint{c.x() - halfLength, c.y()}, SizePoint{c.x(), c.y() - halfHeight}};
        for (const auto& v : vertices) {
            drawDisc(image, v, halfWidth, 0.0, true);
        }
        for (std::size_t k = 0; k < 4; ++k) {
            const auto& p = vertices[k];
            const auto& q = vertices[(k + 1) % 4];
            const double dx = static_cast<double>(q.x()) - static_cast<double>(p.x());
            const double dy = static_cast<double>(q.y()) - static_cast<double>(p.y());
            const double norm = std::hypot(dx, dy);
            // Offset perpendicular to the edge. From the right to the bottom vertex dx = -175, dy
            // = 100 and norm is about 201.6, so the offset is about (-22.3, -39.1), which is 45
            // long.
            const double ox = -dy / norm * static_cast<double>(halfWidth);
            const double oy = dx / norm * static_cast<double>(halfWidth);
            const auto at = [](const SizePoint& v, double sx, double sy) {
                return SizePoint{narrow<std::size_t>(std::trunc(static_cast<double>(v.x()) + sx)),
                                 narrow<std::size_t>(std::trunc(static_cast<double>(v.y()) + sy))};
            };
            // The corners go round the band in order; swapping the last two would make the outline
            // cross itself.
            fillConvexPolygon(image, {at(p, ox, oy), at(p, -ox, -oy), at(q, -ox, -oy), at(q, ox, oy)}, 0.0);
        }
        // Fills what the edge bands leave open. They leave an inner rhombus with half-diagonals of
        // about 84 and 48, and the box of the edge midpoints reaches 87.5 and 50 from the centre.
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const auto& p = vertices[k];
            const auto& q = vertices[(k + 1) % 4];
            const double mx = static_cast<double>(p.x() + q.x()) * 0.5;
            const double my = static_cast<double>(p.y() + q.y()) * 0.5;
            x0 = k == 0 ? mx : std::min(x0, mx);
            x1 = k == 0 ? mx : std::max(x1, mx);
            y0 = k == 0 ? my : std::min(y0, my);
            y1 = k == 0 ? my : std::max(y1, my);
        }
        drawRectangle(image, {roundToSize(x0), roundToSize(y0)}, {roundToSize(x1 - x0), roundToSize(y1 - y0)}, 0.0,
                      true);
    }

    Image simplifiedMask(std::size_t extension, const SizePoint& pillar, bool tankOutline) const
    {
        const std::size_t width = px(g.chamberLength);
        const std::size_t height = px(g.chamberHeight);
        Image mask = Image::filled({extension + width, height}, 1.0);
        // A notch in the upper part of the extension. Without an extension it starts just past the
        // last column and nothing is painted.
        drawRectangle(mask, {px(g.chamberLength), 0}, {px(g.chamberLength * 0.05), px(g.chamberHeight * 0.6)}, 0.0,
                      true);
        drawPillar(mask, pillar);
        if (tankOutline) {
            const SizePoint t{px(g.chamberLength - g.tankWidth), px(g.chamberHeight - g.tankHeight)};
            // Both bars have fixed pixel sizes, so they follow the tank corner but do not scale
            // with the resolution.
            drawRectangle(mask, {t.x() + 15, t.y() + 200}, {190, 500}, 0.0, true);
            drawRectangle(mask, {t.x() + 200, t.y() + 15}, {550, 190}, 0.0, true);
        }
        return mask;
    }

private:
    // Two discs joined by a rectangle, spanning rows top to bottom + 2 radius.
    static void drawCapsule(Image& image, std::size_t x, std::size_t top, std::size_t bottom, std::size_t radius,
                            std::size_t length)
    {
        // The length must equal bottom - top, as drawTank arranges, for the rectangle to join the
        // two disc centres.
        drawDisc(image, {x + radius, top + radius}, radius, 1.0, true);
        drawDisc(image, {x + radius, bottom + radius}, radius, 1.0, true);
        drawRectangle(image, {x, top + radius}, {2 * radius, length}, 1.0, true);
    }

    // A reference, so the geometry must outlive the drawing; in generate the drawing is a local
    // built from *this.
    const MaskIlvoV1Generator& g;
    const double s;
    const bool extended;
};

} // namespace

ChamberMask MaskIlvoV1Generator::generate(const Config& config) const
{
    const double s = pixelsPerMillimetre(config);
    const bool extended = config.m_use_extended_chamber_mask;
    const IlvoDrawing drawing(*this, s, extended);

    const std::size_t e = extended ? extensionPixels : 0;
    const std::size_t w = drawing.px(chamberLength);
    const std::size_t h = drawing.px(chamberHeight);

    Image base = Image::filled({e + w, h}, 0.0);
    // Only the chamber is set to 1; the extension columns stay 0, unlike in the simplified mask.
    drawRectangle(base, {0, 0}, {w, h}, 1.0, true);
    drawing.drawTank(base, false);

    const SizePoint pillar{drawing.px(chamberLength * 0.41), drawing.px(chamberHeight) / 2};

    ChamberMask record;
    if (config.m_simplified_ilvo_chamber_mask) {
        record.mask = drawing.simplifiedMask(e, pillar, config.m_ilvo_chamber_mask_draw_tank_outline);
        record.regularMask = base;
    } else {
        Image m = base;
        // Repeats the tank cut with the same result and adds the channel, on a second image
        // because base is kept as the regular mask.
        drawing.drawTank(m, true);
        if (config.m_ilvo_chamber_mask_draw_pillar_in_regular_mask) {
            IlvoDrawing::drawPillar(m, pillar);
        }
        record.mask = std::move(m);
        record.regularMask = std::move(base);
    }
    record.width = w;
    record.height = h;
    record.pillarRadius = 0;
    // Recorded even when the pillar is not drawn; the radius is 0 because the shape is no disc.
    record.pillarCentres = {pillar};
    record.extension = e;
    return record;
}

} // namespace Vostra::LibOrvid::Analysis::Masks
