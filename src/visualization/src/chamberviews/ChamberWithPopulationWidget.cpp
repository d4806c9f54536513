/*
 * Highlights the droplets of the current selection with translucent circles and can turn that
 * selection into exclusions. A selection is either a list of zones or a polygon drawn over two
 * channels, and drawDroplets() picks the matching routine. The setters change the selection or the
 * look and call redrawAnnotations(); with no selection, nothing is drawn. Exclusion starts from
 * the centres of the shapes already drawn, so it relies on the drawing being up to date with the
 * selection.
 */
#include "visualization/chamberviews/ChamberWithPopulationWidget.h"

#include "visualization/chamberviews/ExclusionHelp.h"

#include "liborvidgui/data/DataSetAccess.h"
#include "liborvidgui/helpers/DropletPolygon.h"
#include "libutils/Contract.h"

#include <algorithm>
#include <vector>

namespace Vostra::Gui::Visualization::ChamberWidgets {

namespace {

// Fill for a zone selection when neither the selection nor the droplet's class supplies a colour.
const QColor selectionColor(QStringLiteral("#f78c3e"));
// Its opacity is replaced at drawing time, on a copy, by the current alpha value.
const QColor polygonSelectionColor(200, 150, 0);

} // namespace

ChamberWithPopulationWidget::ChamberWithPopulationWidget(LibOrvidQt::Data::ExperimentDataSet* dataSet, QWidget* parent)
    : AbstractChamberVisualizationWidgetWithPixmap(dataSet, false, parent)
{
}

void ChamberWithPopulationWidget::onPopulationSelected(LibOrvidQt::PopulationSelection populations)
{
    m_selection = std::move(populations);
    redrawAnnotations();
}

void ChamberWithPopulationWidget::onClearPopulationSelection()
{
    m_selection = boost::none;
    redrawAnnotations();
}

void ChamberWithPopulationWidget::updatePopulations()
{
    // The selection itself is kept; only its marks are worked out again from the present data set.
    redrawAnnotations();
}

void ChamberWithPopulationWidget::updateColorMode(LibOrvidQt::ColorMode mode)
{
    m_color_mode = mode;
    redrawAnnotations();
}

void ChamberWithPopulationWidget::excludeCurrentPopulation()
{
    if (!m_selection) {
        return;
    }
    // Reuses the drawn centres instead of testing each droplet against the selection a second
    // time.
    const ShapeCentres centres = drawnShapeCentres();
    excludeDropletsAround(std::vector<QPointF>(centres.begin(), centres.end()));
    update();
}

void ChamberWithPopulationWidget::setPopulationAlphaValue(int alpha)
{
    // QColor accepts alpha from 0, fully transparent, to 255, fully opaque.
    VEXOR_EXPECTS(alpha >= 0 && alpha <= 255);
    m_population_alpha = alpha;
    redrawAnnotations();
    update();
}

void ChamberWithPopulationWidget::displayHelpPopup()
{
    showExclusionHelp(this, QStringLiteral("ChamberWithPopulationWidget"), tr(exclusionHelpText));
}

void ChamberWithPopulationWidget::drawDroplets()
{
    if (!m_selection) {
        return;
    }
    const std::size_t chamber = shownChamber()->chamberNumber();
    if (m_selection->isDropletList()) {
        drawZoneSelection(chamber);
    } else {
        drawPolygonSelection(chamber, m_selection->polygon());
    }
}

void ChamberWithPopulationWidget::drawPolygonSelection(std::size_t chamber, const QPolygonF& polygon)
{
    const int size = dropletSize();
    QColor color = polygonSelectionColor;
    color.setAlpha(m_population_alpha);
    const QPen noPen(Qt::NoPen);
    const QBrush brush(color);
    const std::size_t x = m_selection->xChannel();
    const std::size_t y = m_selection->yChannel();
    for (const auto& droplet : LibOrvidQt::Data::chamberDropletRange(dataSet(), chamber)) {
        // The polygon lies in the plane of channels x and y, so this tests the droplet's channel
        // values; its position in the image only decides where the circle goes.
        if (LibOrvid::isInPolygon(droplet, polygon, x, y)) {
            drawCircle(QPointF(droplet.position.x(), droplet.position.y()), size, noPen, brush);
        }
    }
}

void ChamberWithPopulationWidget::drawZoneSelection(std::size_t chamber)
{
    const int size = dropletSize();
    const QPen noPen(Qt::NoPen);
    // These values are compared with droplet.zones below, so they act as zone numbers, not as
    // numbers of single droplets.
    const std::vector<std::size_t>& selected = m_selection->dropletIds();
    const std::size_t x = m_selection->xChannel();
    const std::size_t y = m_selection->yChannel();
    const auto& zoning = dataSet()->experiment().zoning();
    for (const auto& droplet : LibOrvidQt::Data::chamberDropletRange(dataSet(), chamber)) {
        // Built at the first matching zone and reused for further matches of the same droplet, so
        // the classification runs at most once per droplet and not at all for unselected ones.
        boost::optional<QBrush> brush;
        for (const std::size_t zone : selected) {
            if (std::find(droplet.zones.begin(), droplet.zones.end(), zone) == droplet.zones.end()) {
                continue;
            }
            if (!brush) {
                // One colour per droplet: its class does not depend on the zone that matched.
                QColor color = selectionColor;
                // A colour carried by the selection wins over the one derived from the droplet's
                // class.
                if (m_selection->color()) {
                    color = *m_selection->color();
                } else {
                    const LibOrvidQt::DotClassifier2d classifier(
                        dataSet(), LibOrvidQt::FourColors,
                        std::vector<std::size_t>(droplet.zones.begin(), droplet.zones.end()), x, y, {});
                    const std::size_t dotClass = LibOrvidQt::dotClass(classifier, zoning);
                    // Classes 0 and 1 keep the selection colour; from 2 upwards the colour follows
                    // the class and the two channels.
                    if (dotClass > 1) {
                        color = LibOrvidQt::dotColor2d(*dataSet(), dotClass, x, y, selectionColor);
                    }
                }
                // Applied last, so the chosen opacity holds whichever way the colour was found.
                color.setAlpha(m_population_alpha);
                brush = QBrush(color);
            }
            drawCircle(QPointF(droplet.position.x(), droplet.position.y()), size, noPen, *brush);
        }
    }
}

} // namespace Vostra::Gui::Visualization::ChamberWidgets
