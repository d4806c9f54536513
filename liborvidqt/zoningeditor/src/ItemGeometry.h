#pragma once
// Geometry shared by the editable items: closed outlines and the single-precision tolerances
// of polygons and zones.

#include <QList>
#include <QPainterPath>
#include <QPointF>

namespace Vostra::ZoningEditor::Geometry {

// The outline from the first vertex through the others back to the first; empty for no vertex.
QPainterPath closedPath(const QList<QPointF>& vertices);

// `value` in single precision; a change beyond 0.001 is a broken contract.
double toSinglePrecision(double value);

} // namespace Vostra::ZoningEditor::Geometry
