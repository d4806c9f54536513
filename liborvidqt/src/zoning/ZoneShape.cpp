#include "liborvidqt/zoning/ZoneShape.h"

#include "libutils/Contract.h"

namespace Vostra::LibOrvidQt::Zoning {

QPolygonF withAxesExchanged(QPolygonF polygon)
{
    for (QPointF& vertex : polygon) {
        vertex = QPointF(vertex.y(), vertex.x());
    }
    return polygon;
}

ZoneShape::ZoneShape(ChannelRanges ranges) : m_shape(std::make_unique<ZoneShapeVariant>(std::move(ranges))) {}

ZoneShape::ZoneShape(PolygonZone zone) : m_shape(std::make_unique<ZoneShapeVariant>(std::move(zone))) {}

ZoneShape::ZoneShape(const ZoneShape& other)
    : m_shape(other.m_shape ? std::make_unique<ZoneShapeVariant>(*other.m_shape) : nullptr)
{
}

ZoneShape& ZoneShape::operator=(const ZoneShape& other)
{
    if (this != &other) {
        m_shape = other.m_shape ? std::make_unique<ZoneShapeVariant>(*other.m_shape) : nullptr;
    }
    return *this;
}

ZoneShape::~ZoneShape() = default;

const ZoneShapeVariant& ZoneShape::shape() const&
{
    VEXOR_EXPECTS(m_shape != nullptr);
    return *m_shape;
}

} // namespace Vostra::LibOrvidQt::Zoning
