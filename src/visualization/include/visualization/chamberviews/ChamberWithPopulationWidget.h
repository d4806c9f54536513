#pragma once
// The chamber view of the chamber display panel: semi-transparent discs on the droplets of
// the population, zones or dot-plot polygon selected elsewhere, and the action that turns
// those droplets into pending exclusions.

#include "visualization/chamberviews/AbstractChamberVisualizationWidgetWithPixmap.h"

#include "liborvidqt/display/DotClasses.h"
#include "liborvidqt/population/PopulationSelection.h"

#include <boost/optional.hpp>

namespace Vostra::Gui::Visualization::ChamberWidgets {

class ChamberWithPopulationWidget : public AbstractChamberVisualizationWidgetWithPixmap
{
    Q_OBJECT

public:
    ChamberWithPopulationWidget(LibOrvidQt::Data::ExperimentDataSet* dataSet, QWidget* parent);

    int populationAlpha() const { return m_population_alpha; }

public slots:
    // A selection's ids are zone ids (the plots and population lists put zones in them).
    void onPopulationSelected(LibOrvidQt::PopulationSelection populations);
    void onClearPopulationSelection();
    void updatePopulations();
    // Kept; the discs of zone selections use the four-colour classes whatever the mode.
    void updateColorMode(LibOrvidQt::ColorMode mode);
    // A pending octagon on every disc drawn whose centre no exclusion polygon holds.
    void excludeCurrentPopulation();
    // 0 to 255 (contract).
    void setPopulationAlphaValue(int alpha);
    void displayHelpPopup();

protected:
    void drawDroplets() override;

private:
    void drawPolygonSelection(std::size_t chamber, const QPolygonF& polygon);
    void drawZoneSelection(std::size_t chamber);

    boost::optional<LibOrvidQt::PopulationSelection> m_selection;
    LibOrvidQt::ColorMode m_color_mode = LibOrvidQt::FourColors;
    int m_population_alpha = 150;
};

} // namespace Vostra::Gui::Visualization::ChamberWidgets
