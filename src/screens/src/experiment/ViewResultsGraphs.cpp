#include "screens/experiment/ViewResultsGraphs.h"

namespace Vostra::Gui {

ViewResultsGraphs::ViewResultsGraphs(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter,
                                     QWidget* parent)
    : WidgetWithChamberSelection(parent), m_dataSet(data_set)
{
    setObjectName(QStringLiteral("ViewResultsGraphs"));
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("background-color: white;"));
    static_cast<void>(plot_exporter);
    static_cast<void>(m_dataSet);
}

void ViewResultsGraphs::checkPermissions() {}
void ViewResultsGraphs::onChamberSelectionChanged(QList<LibOrvidQt::ExperimentMvc::SortedIndex> /*indexes*/) {}
void ViewResultsGraphs::onAxisUpdated(QList<LibOrvidQt::AxisParameter> /*parameters*/) {}
void ViewResultsGraphs::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> /*parameters*/) {}

void ViewResultsGraphs::applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& /*indexes*/) {}

} // namespace Vostra::Gui
