#pragma once
// The work area of the explore screen: a population chooser above three 2-D dot plots with
// polygon drawing, beside the chamber image panel. Zones picked or a polygon drawn on a plot,
// or the population chosen, are highlighted on the image of the shown chamber; exclusions
// made on the image redraw the plots.

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/dataset/AxisParameter.h"

#include <QList>
#include <QWidget>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class ChamberDisplay;
class DotplotPolygonTripletHolder;
class PopulationCombo;

class ExploreChamberDisplay : public QWidget {
    Q_OBJECT

public:
    // The data set is not owned and must outlive the display.
    ExploreChamberDisplay(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent = nullptr);

    // Enables or disables the exclusion buttons of the chamber image panel.
    void setExclusionEnabled(bool enabled);

    DotplotPolygonTripletHolder* triplet() const { return m_triplet; }
    ChamberDisplay* chamberDisplay() const { return m_chamber_display; }
    PopulationCombo* populationCombo() const { return m_population_combo; }

signals:
    void exclusionChanged();

public slots:
    void onChamberSelectionChanged(QList<LibOrvid::Index> indexes);
    void onAxisUpdated(QList<LibOrvidQt::AxisParameter> parameters);
    void onExclusionChanged();
    void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters);

private:
    // Shows no population in the chooser without announcing it, so that the pick that set
    // it off stays highlighted.
    void clearPopulationChoice();
    void wireTriplet();
    void wirePopulationCombo();

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    PopulationCombo* m_population_combo;
    DotplotPolygonTripletHolder* m_triplet;
    ChamberDisplay* m_chamber_display;
};

} // namespace Vostra::Gui
