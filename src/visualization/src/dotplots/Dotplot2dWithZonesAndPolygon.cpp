/*
 * Adds one free-hand polygon to the zone plot, as a second way to pick a population. Polygon and
 * zones exclude each other: m_zones_disabled is set while a polygon is present, and updateZones()
 * then draws nothing. Vertices go out through updatePolygonVertices together with the two axis
 * channels, once on creation and again after each change. Removing the polygon lifts the block and
 * brings the zones back.
 */
#include "visualization/dotplots/Dotplot2dWithZonesAndPolygon.h"

#include "visualization/dotplots/PolygonCreator2d.h"

#include "libutils/Contract.h"
#include "zoningeditor/PlotItemEditor.h"
#include "zoningeditor/PlotItemPolygon.h"

#include <qwt_plot_canvas.h>

#include <QMouseEvent>

namespace Vostra::Gui::Visualization::Dotplots {

Dotplot2dWithZonesAndPolygon::Dotplot2dWithZonesAndPolygon(LibOrvidQt::Data::ExperimentDataSet* dataSet,
                                                           std::size_t xChannel, std::size_t yChannel, QWidget* parent)
    : Dotplot2dWithZones(dataSet, xChannel, yChannel, parent)
{
    qRegisterMetaType<LibOrvidQt::PopulationSelection>("LibOrvidQt::PopulationSelection");
    // Lets the widget receive mouse moves while no button is held.
    setAttribute(Qt::WA_MouseTracking);
}

Dotplot2dWithZonesAndPolygon::~Dotplot2dWithZonesAndPolygon() = default;

void Dotplot2dWithZonesAndPolygon::addNewPolygon(const QVector<QPointF>& vertices)
{
    // The old polygon has to go before the zones are disabled below: removePolygon() clears
    // m_zones_disabled and redraws the zones.
    if (m_polygon != nullptr) {
        removePolygon();
    }
    m_polygon = new ZoningEditor::PlotItemPolygon(this, QList<QPointF>(vertices.begin(), vertices.end()),
                                                  PolygonCreator2d::drawingColor(), true, false);
    emit polygonCreated();
    connect(m_polygon, &ZoningEditor::PlotItemPolygon::polygonUpdatedVertices, this,
            &Dotplot2dWithZonesAndPolygon::onPolygonUpdated);
    // The connection reports later edits only, so the initial vertices are sent by hand.
    onPolygonUpdated();
    m_zones_disabled = true;
    clearZoneItems();
    replot();
}

// The flag is checked here so that zoning changes and new curve data cannot bring the zones back
// beside a polygon.
void Dotplot2dWithZonesAndPolygon::updateZones()
{
    if (!m_zones_disabled) {
        Dotplot2dWithZones::updateZones();
    }
}

void Dotplot2dWithZonesAndPolygon::onPolygonUpdated()
{
    if (m_polygon == nullptr) {
        return;
    }
    const QList<QPointF> vertices = m_polygon->vertices();
    emit updatePolygonVertices(LibOrvidQt::PopulationSelection(QPolygonF(QVector<QPointF>(vertices.begin(), vertices.end())),
                                                               m_x_channel, m_y_channel));
}

void Dotplot2dWithZonesAndPolygon::disableZoneItems()
{
    m_zones_disabled = true;
    clearZoneItems();
}

void Dotplot2dWithZonesAndPolygon::restoreZoneItems()
{
    // The flag must be cleared first, or updateZones() would do nothing.
    m_zones_disabled = false;
    updateZones();
}

// Does nothing without a polygon, so callers need not check. The pointer and the flag are reset
// before updateZones(), which then draws the zones again.
void Dotplot2dWithZonesAndPolygon::removePolygon()
{
    if (m_polygon == nullptr) {
        return;
    }
    VEXOR_EXPECTS(editor() != nullptr);
    m_polygon->remove();
    editor()->updateOverlay();
    // Stays a Qt child of the plot until the plot goes.
    m_polygon = nullptr;
    m_zones_disabled = false;
    updateZones();
}

// The polygon counts as part of the selection, so clearing the selection removes it too.
void Dotplot2dWithZonesAndPolygon::unselectZones()
{
    Dotplot2dWithZones::unselectZones();
    removePolygon();
}

void Dotplot2dWithZonesAndPolygon::cancelPolygonCreation()
{
    if (auto* creator = polygonCreator(); creator != nullptr && creator->isCreatingPolygon()) {
        creator->finishPolygon();
    }
}

void Dotplot2dWithZonesAndPolygon::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // A right click beside the polygon removes it. A click on it, or with no polygon present,
        // keeps the state and emits the same signal in both cases. The position is mapped from the
        // plot to its canvas for the hit test.
        if (m_polygon == nullptr) {
            emit rightClickWithoutPolygon();
        } else if (m_polygon->hitTest(canvas()->mapFrom(this, event->pos()))) {
            emit rightClickWithoutPolygon();
        } else {
            removePolygon();
            emit polygonRemoved();
        }
    }
    Dotplot2d::mousePressEvent(event);
}

} // namespace Vostra::Gui::Visualization::Dotplots
