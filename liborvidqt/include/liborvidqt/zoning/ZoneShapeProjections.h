#pragma once
// A zone's shape seen in the planes and volumes of the plots, whose channels may differ from
// the ones the zone was defined on.

#include "liborvidqt/zoning/ZoneShape.h"

#include <QPolygonF>

#include <boost/optional.hpp>

#include <cstddef>

namespace Vostra::LibOrvidQt::Zoning {

// A prism: a polygon in the plane of two channels, between two bounds on a third.
struct ZoneVolume {
    std::size_t first_channel = 0;
    std::size_t second_channel = 0;
    QPolygonF polygon;
    std::size_t low = 0;
    std::size_t high = 0;
};

// The ranges of a threshold zone; empty for a polygon zone.
ChannelRanges rangesOfZoneShape(const ZoneShape& shape);

// The zone in the plane of the plot channels x and y: the ranges' rectangle; a polygon zone
// as drawn, mirrored for the reversed pair, as a band over its extent when the plot shares
// one channel with it, and as a polygon of zero area at (0, 65535) when it shares none.
// std::out_of_range "invalid map<K, T> key" when the ranges lack x or y.
QPolygonF zonePolygon(const ZoneShape& shape, std::size_t x, std::size_t y);

// The zone in the volume of the plot channels x, y and z: the ranges' (x, y) rectangle
// between z's bounds; a polygon zone over the whole scale of the third channel, or nothing
// when its pair is not among the three. std::out_of_range when the ranges lack a channel.
boost::optional<ZoneVolume> zoneShapes3d(const ZoneShape& shape, std::size_t x, std::size_t y, std::size_t z);

} // namespace Vostra::LibOrvidQt::Zoning
