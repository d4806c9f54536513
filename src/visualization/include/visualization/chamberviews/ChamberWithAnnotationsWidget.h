#pragma once
// The quality-control chamber view: crosses on the analysed droplets and on the artefacts
// the analysis rejected, circles on the droplets of one highlighted population; each kind
// can be switched off.

#include "visualization/chamberviews/AbstractChamberVisualizationWidgetWithPixmap.h"

#include "liborvidqt/experimentmvc/PopulationModel.h"
#include "liborvidqt/population/Population.h"

#include <boost/optional.hpp>

namespace Vostra::Gui::Visualization::ChamberWidgets {

class ChamberWithAnnotationsWidget : public AbstractChamberVisualizationWidgetWithPixmap
{
    Q_OBJECT

public:
    ChamberWithAnnotationsWidget(LibOrvidQt::Data::ExperimentDataSet* dataSet, bool readOnly, QWidget* parent);

    // Half the width of a cross for marks of droplet size `dropletSize`: 5 for 7, 3 for 4.
    static int crossHalfWidth(int dropletSize);

public slots:
    // Each toggle shows its kind for a value above 0 (a check box's state) and redraws.
    void toggleArtefactDisplay(int);
    void toggleAnalyzedDropletDisplay(int);
    void togglePositiveDropletDisplay(int);
    void toggleShowAllAnnotations(int);
    void displayHelpPopup();
    // Redraws only while the positive droplets are shown.
    void displayPopulation(boost::optional<LibOrvidQt::Population::Index> population);

protected:
    void drawDroplets() override;

private:
    bool m_show_artefacts = true;
    bool m_show_analysed_droplets = true;
    bool m_show_positive_droplets = true;
    boost::optional<LibOrvidQt::Population::Index> m_population;
};

} // namespace Vostra::Gui::Visualization::ChamberWidgets
