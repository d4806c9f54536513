/*
 * Turns mouse presses and moves into the drawing of a polygon. While none is in progress, a
 * control press starts one and other presses go to the click handlers.
 */
#include "visualization/PolygonCreator.h"

#include "libutils/Contract.h"

namespace Vostra::OrvidGui::Vexor::Visualization {

PolygonCreator::~PolygonCreator() = default;

void PolygonCreator::mousePressed(QPointF point, bool control, bool alternate)
{
    if (!hasPolygonInProgress()) {
        if (control) {
            addVertex(point);
            VEXOR_ENSURES(hasPolygonInProgress());
        } else if (alternate) {
            onAlternateClick(point);
            VEXOR_ENSURES(!hasPolygonInProgress());
        } else {
            onSimpleClick(point);
            VEXOR_ENSURES(!hasPolygonInProgress());
        }
        return;
    }
    // The last vertex has been following the mouse, so the press first fixes it; control then adds
    // the next one to follow.
    placeLastVertex(point);
    if (control) {
        addVertex(point);
        VEXOR_ENSURES(hasPolygonInProgress());
        return;
    }
    // A polygon with too few vertices is dropped without being closed.
    if (!hasTooFewVertices()) {
        closePolygon();
    }
    clearPolygonInProgress();
    VEXOR_ENSURES(!hasPolygonInProgress());
}

void PolygonCreator::mouseMoved(QPointF point)
{
    if (hasPolygonInProgress()) {
        moveLastVertex(point);
    }
}

// Abandons the polygon without closing it; callers check isCreatingPolygon() first.
void PolygonCreator::finishPolygon()
{
    VEXOR_EXPECTS(hasPolygonInProgress());
    clearPolygonInProgress();
    VEXOR_ENSURES(!hasPolygonInProgress());
}

bool PolygonCreator::isCreatingPolygon() const
{
    return hasPolygonInProgress();
}

} // namespace Vostra::OrvidGui::Vexor::Visualization
