#pragma once
// The "Advanced Graphs" screen of the results stage: the chamber list on the left and two tabs,
// the concentration graphs and the uncertainty curves of up to three populations over the
// chambers picked in the list.

#include "screens/selection/WidgetWithChamberSelection.h"

#include "liborvidqt/dataset/AxisParameter.h"

#include <QList>

#include <cstddef>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class LeftMenu;
class PlotExporter;
class TabWidget;
class ViewResultsConcentrationGraphs;
class ViewResultsUncertaintyGraph;

class ViewResultsGraphs : public WidgetWithChamberSelection {
    Q_OBJECT

public:
    // The data set is not owned; the pages register their image writers with the exporter, when
    // one is given.
    explicit ViewResultsGraphs(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter,
                               QWidget* parent = nullptr);

    // Nothing on this screen needs a permission.
    void checkPermissions();

    LeftMenu* leftMenu() const { return m_left_menu; }
    TabWidget* tabs() const { return m_tabs; }
    ViewResultsConcentrationGraphs* concentrationPage() const { return m_concentration; }
    ViewResultsUncertaintyGraph* uncertaintyPage() const { return m_uncertainty; }

public slots:
    // To both pages.
    void onChamberSelectionChanged(QList<LibOrvidQt::ExperimentMvc::SortedIndex> indexes);
    // To the concentration page.
    void onAxisUpdated(QList<LibOrvidQt::AxisParameter> parameters);
    // To the concentration page, then to the uncertainty page.
    void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters);

protected:
    // The chamber list shows the rows (without announcing them again), then both pages take them.
    void applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes) override;
    // The chamber list is refreshed and both pages get distinct populations.
    void showEvent(QShowEvent* event) override;

private:
    // The page now current takes the data set's current selection.
    void onTabChanged(std::size_t index);

    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
    LeftMenu* m_left_menu;
    TabWidget* m_tabs;
    ViewResultsConcentrationGraphs* m_concentration;
    ViewResultsUncertaintyGraph* m_uncertainty;
};

} // namespace Vostra::Gui
