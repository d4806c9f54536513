#include "screens/analysis/AnalyseDataWidget.h"

namespace Vostra::Gui {

AnalyseDataWidget::AnalyseDataWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter,
                                     QWidget* parent)
    : WidgetWithChamberSelection(parent), m_dataSet(data_set)
{
    setObjectName(QStringLiteral("AnalyseDataWidget"));
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("background-color: white;"));
    static_cast<void>(plot_exporter);
    static_cast<void>(m_dataSet);
}

void AnalyseDataWidget::checkPermissions() {}
void AnalyseDataWidget::showEachPlotTab() {}
void AnalyseDataWidget::onChamberSelectionChanged(QList<LibOrvidQt::ExperimentMvc::SortedIndex> /*indexes*/) {}
void AnalyseDataWidget::onAxisUpdated(QList<LibOrvidQt::AxisParameter> /*parameters*/) {}
void AnalyseDataWidget::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> /*parameters*/) {}
void AnalyseDataWidget::loadNewPlotSets(LibOrvidQt::Data::PlotSets /*sets*/) {}

void AnalyseDataWidget::applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& /*indexes*/) {}

} // namespace Vostra::Gui
