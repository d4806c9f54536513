#include "liborvidqt/zoning/ZoneShapeProjections.h"

#include "libutils/MapAccess.h"

#include <QRectF>

namespace Vostra::LibOrvidQt::Zoning {

namespace {

constexpr double scaleTop = static_cast<double>(fluorescenceScaleTop);

// The closed polygon of the rectangle's four corners, as Qt builds it.
QPolygonF rectangle(double left, double bottom, double right, double top)
{
    return QPolygonF(QRectF(QPointF(left, bottom), QPointF(right, top)));
}

QPolygonF rectangleOfRanges(const ChannelRanges& ranges, std::size_t x, std::size_t y)
{
    const auto& xRange = LibUtils::valueAt(ranges, x);
    const auto& yRange = LibUtils::valueAt(ranges, y);
    return rectangle(static_cast<double>(xRange.first), static_cast<double>(yRange.first),
                     static_cast<double>(xRange.second), static_cast<double>(yRange.second));
}

// Smallest and largest coordinate of the polygon on one of its axes (0 first, 1 second); an
// empty polygon spans nothing at 0.
std::pair<double, double> extent(const QPolygonF& polygon, int axis)
{
    const QRectF bounds = polygon.boundingRect();
    return axis == 0 ? std::make_pair(bounds.left(), bounds.right()) : std::make_pair(bounds.top(), bounds.bottom());
}

QPolygonF projectedPolygon(const PolygonZone& zone, std::size_t x, std::size_t y)
{
    const std::size_t a = zone.channel_pair.x();
    const std::size_t b = zone.channel_pair.y();
    if (a == x && b == y) {
        return zone.polygon;
    }
    if (a == y && b == x) {
        return withAxesExchanged(zone.polygon);
    }
    if (x == a || x == b) {
        const auto [low, high] = extent(zone.polygon, x == a ? 0 : 1);
        return rectangle(low, 0.0, high, scaleTop);
    }
    if (y == a || y == b) {
        const auto [low, high] = extent(zone.polygon, y == a ? 0 : 1);
        return rectangle(0.0, low, scaleTop, high);
    }
    return rectangle(0.0, scaleTop, 0.0, scaleTop);
}

struct PlaneProjection : boost::static_visitor<QPolygonF> {
    std::size_t x;
    std::size_t y;
    QPolygonF operator()(const ChannelRanges& ranges) const { return rectangleOfRanges(ranges, x, y); }
    QPolygonF operator()(const PolygonZone& zone) const { return projectedPolygon(zone, x, y); }
};

struct VolumeProjection : boost::static_visitor<boost::optional<ZoneVolume>> {
    std::size_t x;
    std::size_t y;
    std::size_t z;

    boost::optional<ZoneVolume> operator()(const ChannelRanges& ranges) const
    {
        QPolygonF polygon = rectangleOfRanges(ranges, x, y);
        const auto& zRange = LibUtils::valueAt(ranges, z);
        return ZoneVolume{x, y, std::move(polygon), zRange.first, zRange.second};
    }

    boost::optional<ZoneVolume> operator()(const PolygonZone& zone) const
    {
        const auto isAxis = [this](std::size_t channel) { return channel == x || channel == y || channel == z; };
        if (!isAxis(zone.channel_pair.x()) || !isAxis(zone.channel_pair.y())) {
            return boost::none;
        }
        return ZoneVolume{zone.channel_pair.x(), zone.channel_pair.y(), zone.polygon, 0, fluorescenceScaleTop};
    }
};

} // namespace

ChannelRanges rangesOfZoneShape(const ZoneShape& shape)
{
    const auto* ranges = boost::get<ChannelRanges>(&shape.shape());
    return ranges ? *ranges : ChannelRanges{};
}

QPolygonF zonePolygon(const ZoneShape& shape, std::size_t x, std::size_t y)
{
    return boost::apply_visitor(PlaneProjection{{}, x, y}, shape.shape());
}

boost::optional<ZoneVolume> zoneShapes3d(const ZoneShape& shape, std::size_t x, std::size_t y, std::size_t z)
{
    return boost::apply_visitor(VolumeProjection{{}, x, y, z}, shape.shape());
}

} // namespace Vostra::LibOrvidQt::Zoning
