#pragma once
// The "Plots & Populations" page of the analysis stage: the experiment's name and chamber list
// on the left, and the tabs of plots on the right, which follow the selection made in the list.

#include "screens/selection/WidgetWithChamberSelection.h"

#include "liborvidgui/widgets/WidgetBackgroundFixer.h"
#include "liborvidqt/data/PlotSets.h"
#include "liborvidqt/dataset/AxisParameter.h"

#include <QList>

class QShowEvent;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class AnalyseDataPlotsWidget;
class LeftMenu;
class PlotExporter;

class AnalyseDataWidget : public LibOrvidGui::WidgetBackgroundFixer<WidgetWithChamberSelection> {
    Q_OBJECT

public:
    // Neither the data set nor the exporter is owned.
    AnalyseDataWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter,
                      QWidget* parent = nullptr);

    // The plots' zoning and the population editing follow whether the user may analyse the
    // experiment.
    void checkPermissions();
    // Makes each plot tab current in turn, so that every plot page is laid out; the last tab
    // stays current.
    void showEachPlotTab();

    LeftMenu* leftMenu() const { return m_left_menu; }
    AnalyseDataPlotsWidget* plotsWidget() const { return m_plots; }

signals:
    void heavyProcessingStarted();
    void heavyProcessingFinished();

public slots:
    // The selection goes to the data set first; the plots get the chambers it then reports.
    void onChamberSelectionChanged(QList<LibOrvidQt::ExperimentMvc::SortedIndex> indexes);
    void onAxisUpdated(QList<LibOrvidQt::AxisParameter> parameters);
    void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters);
    void loadNewPlotSets(LibOrvidQt::Data::PlotSets sets);

protected:
    void showEvent(QShowEvent* event) override;
    void applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes) override;

private:
    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
    LeftMenu* m_left_menu;
    AnalyseDataPlotsWidget* m_plots;
};

} // namespace Vostra::Gui
