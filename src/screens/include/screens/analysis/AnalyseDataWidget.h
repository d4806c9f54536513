#pragma once
// The analysis screen: the chamber list beside the plot tabs. The plot tabs come with their own
// work; until then the list stands beside an empty white page, and the other slots change nothing.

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

class LeftMenu;
class PlotExporter;

class AnalyseDataWidget : public WidgetWithChamberSelection {
    Q_OBJECT

public:
    explicit AnalyseDataWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter,
                               QWidget* parent = nullptr);

    // Enables the screen's controls by the permissions of the logged-in user.
    void checkPermissions();
    // Makes each plot tab current in turn, so that every plot page is laid out.
    void showEachPlotTab();

signals:
    void heavyProcessingStarted();
    void heavyProcessingFinished();

public slots:
    void onChamberSelectionChanged(QList<LibOrvidQt::ExperimentMvc::SortedIndex> indexes);
    void onAxisUpdated(QList<LibOrvidQt::AxisParameter> parameters);
    void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters);
    void loadNewPlotSets(LibOrvidQt::Data::PlotSets sets);

protected:
    void applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes) override;

private:
    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
    LeftMenu* m_left_menu;
};

} // namespace Vostra::Gui
