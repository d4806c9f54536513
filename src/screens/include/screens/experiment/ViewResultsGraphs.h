#pragma once
// The result graphs screen: concentration graphs and uncertainty curves. Its controls come with its own
// work; until then it is an empty white page whose slots change nothing.

#include "screens/selection/WidgetWithChamberSelection.h"

#include "liborvidqt/compensation/Compensation.h"
#include "liborvidqt/data/PlotSets.h"
#include "liborvidqt/dataset/AxisParameter.h"

#include <QList>
#include <QString>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class PlotExporter;

class ViewResultsGraphs : public WidgetWithChamberSelection {
    Q_OBJECT

public:
    explicit ViewResultsGraphs(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter,
                               QWidget* parent = nullptr);

    // Enables the screen's controls by the permissions of the logged-in user.
    void checkPermissions();

public slots:
    void onChamberSelectionChanged(QList<LibOrvidQt::ExperimentMvc::SortedIndex> indexes);
    void onAxisUpdated(QList<LibOrvidQt::AxisParameter> parameters);
    void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters);

protected:
    void applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes) override;

private:
    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
};

} // namespace Vostra::Gui
