#include "ItemGeometry.h"

#include "libutils/Contract.h"

#include <cmath>

namespace Vostra::ZoningEditor::Geometry {

QPainterPath closedPath(const QList<QPointF>& vertices)
{
    QPainterPath path;
    if (vertices.isEmpty()) {
        return path;
    }
    path.moveTo(vertices.front());
    for (int i = 1; i < vertices.size(); ++i) {
        path.lineTo(vertices[i]);
    }
    path.lineTo(vertices.front());
    return path;
}

double toSinglePrecision(double value)
{
    if (!std::isfinite(value)) {
        return value; // nothing to narrow: a canvas without extent
    }
    const float narrowed = static_cast<float>(value);
    VEXOR_EXPECTS(std::abs(static_cast<double>(narrowed) - value) <= 0.001);
    return narrowed;
}

} // namespace Vostra::ZoningEditor::Geometry
