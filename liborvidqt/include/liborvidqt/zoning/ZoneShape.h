#pragma once
// The shape of one zone in one chamber: value ranges per channel (threshold zoning) or a
// polygon in the plane of a channel pair (polygon zoning).

#include "libutils/Point.h"

#include <QPolygonF>

#include <boost/variant.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <utility>

namespace Vostra::LibOrvidQt::Zoning {

// Top of the 16-bit fluorescence scale.
constexpr std::size_t fluorescenceScaleTop = 65535;

// (x channel id, y channel id) of a polygon zone or of a 2-D plot.
using ChannelPair = LibUtils::Point<std::size_t, 2>;

// Channel id -> (low, high): the values a threshold zone covers in each channel.
using ChannelRanges = std::map<std::size_t, std::pair<std::size_t, std::size_t>>;

struct PolygonZone {
    ChannelPair channel_pair;
    // In the pair's axes: first coordinate on the x channel, second on the y channel.
    QPolygonF polygon;
};

// The polygon with the two coordinates of every vertex exchanged, vertex order kept: the
// polygon seen on the plot of the reversed channel pair.
QPolygonF withAxesExchanged(QPolygonF polygon);

using ZoneShapeVariant = boost::variant<ChannelRanges, PolygonZone>;

// Owns its shape; copies copy the shape, and a null shape copies as null.
class ZoneShape {
public:
    ZoneShape() = default;
    explicit ZoneShape(ChannelRanges ranges);
    explicit ZoneShape(PolygonZone zone);
    ZoneShape(const ZoneShape& other);
    ZoneShape(ZoneShape&& other) noexcept = default;
    ZoneShape& operator=(const ZoneShape& other);
    ZoneShape& operator=(ZoneShape&& other) noexcept = default;
    ~ZoneShape();

    bool isNull() const { return !m_shape; }
    // The shape; a null shape is a contract violation. Not offered on a temporary, whose
    // shape would be gone before the caller reads it.
    const ZoneShapeVariant& shape() const&;
    const ZoneShapeVariant& shape() const&& = delete;

private:
    std::unique_ptr<ZoneShapeVariant> m_shape;
};

} // namespace Vostra::LibOrvidQt::Zoning
