/*
 * Marks the droplets of one chamber: green crosses for analysed droplets, blue circles for members
 * of a chosen population, red crosses for artefacts. The toggle methods and displayPopulation()
 * only store what is wanted and then call for a redraw, while drawDroplets() reads that state and
 * decides what to paint. The state is stored before redrawAnnotations() is called, so a redraw
 * made within the call already sees the new value.
 */
#include "visualization/chamberviews/ChamberWithAnnotationsWidget.h"

#include "visualization/chamberviews/ExclusionHelp.h"

#include "liborvidgui/data/DataSetAccess.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vostra::Gui::Visualization::ChamberWidgets {

namespace {

QPen crossPen(Qt::GlobalColor color)
{
    return QPen(QBrush(color), 0.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

ChamberWithAnnotationsWidget::ChamberWithAnnotationsWidget(LibOrvidQt::Data::ExperimentDataSet* dataSet, bool readOnly,
                                                           QWidget* parent)
    : AbstractChamberVisualizationWidgetWithPixmap(dataSet, readOnly, parent)
{
}

int ChamberWithAnnotationsWidget::crossHalfWidth(int dropletSize)
{
    // The ceil does the rounding up; lround only turns the already whole value into an integer. A
    // droplet size of 10 gives 10 * 1.414 * 0.9 * 0.5 = 6.36, hence 7.
    return static_cast<int>(std::lround(std::ceil(dropletSize * std::sqrt(2.0) * 0.9 * 0.5)));
}

void ChamberWithAnnotationsWidget::toggleArtefactDisplay(int state)
{
    // Qt check states run from 0 to 2, so a partly checked box counts as on.
    m_show_artefacts = state > 0;
    redrawAnnotations();
}

void ChamberWithAnnotationsWidget::toggleAnalyzedDropletDisplay(int state)
{
    m_show_analysed_droplets = state > 0;
    redrawAnnotations();
}

void ChamberWithAnnotationsWidget::togglePositiveDropletDisplay(int state)
{
    m_show_positive_droplets = state > 0;
    redrawAnnotations();
}

void ChamberWithAnnotationsWidget::toggleShowAllAnnotations(int state)
{
    m_show_artefacts = state > 0;
    m_show_analysed_droplets = state > 0;
    m_show_positive_droplets = state > 0;
    redrawAnnotations();
}

void ChamberWithAnnotationsWidget::displayHelpPopup()
{
    showExclusionHelp(this, QStringLiteral("ChamberWithAnnotationsWidget"), tr(exclusionHelpText));
}

void ChamberWithAnnotationsWidget::displayPopulation(boost::optional<LibOrvidQt::Population::Index> population)
{
    m_population = population;
    // With circles switched off the population changes nothing in the drawing; it is kept for the
    // redraw that follows when they are switched on.
    if (m_show_positive_droplets) {
        redrawAnnotations();
    }
}

void ChamberWithAnnotationsWidget::drawDroplets()
{
    const std::size_t chamber = shownChamber()->chamberNumber();
    const int size = dropletSize();
    const int halfWidth = crossHalfWidth(size);
    // A population removed since it was chosen gets no circles.
    const bool circles = m_show_positive_droplets && m_population && m_population->position < dataSet()->populationCount();
    if (m_show_analysed_droplets || circles) {
        const QPen green = crossPen(Qt::green);
        const QPen blue(Qt::blue);
        const QBrush noBrush(Qt::NoBrush);
        // Stays empty without circles, so an unset or outdated population index is not looked up.
        const std::vector<std::size_t> zones = circles ? dataSet()->population(*m_population).zones
                                                       : std::vector<std::size_t>();
        for (const auto& droplet : LibOrvidQt::Data::chamberDropletRange(dataSet(), chamber)) {
            const QPointF centre(droplet.position.x(), droplet.position.y());
            if (m_show_analysed_droplets) {
                drawCross(centre, halfWidth, green);
            }
            // One shared zone is enough, and a droplet lying in several zones of the population
            // still gets a single circle.
            if (circles && std::any_of(zones.begin(), zones.end(), [&](std::size_t zone) {
                    return std::find(droplet.zones.begin(), droplet.zones.end(), zone) != droplet.zones.end();
                })) {
                drawCircle(centre, size, blue, noBrush);
            }
        }
    }
    // Artefacts come from the chamber's own list and not from the droplet range, so they show even
    // with both droplet marks off.
    if (m_show_artefacts) {
        const QPen red = crossPen(Qt::red);
        for (const auto& [x, y] : dataSet()->experiment().chamber(*shownChamber()).artifacts()) {
            drawCross(QPointF(static_cast<double>(x), static_cast<double>(y)), halfWidth, red);
        }
    }
}

} // namespace Vostra::Gui::Visualization::ChamberWidgets
