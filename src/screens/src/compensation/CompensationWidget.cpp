#include "screens/compensation/CompensationWidget.h"

namespace Vostra::Gui {

CompensationWidget::CompensationWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
    : WidgetWithChamberSelection(parent), m_dataSet(data_set)
{
    setObjectName(QStringLiteral("CompensationWidget"));
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("background-color: white;"));
    static_cast<void>(m_dataSet);
}

void CompensationWidget::checkPermissions() {}
void CompensationWidget::onChamberSelectionChanged(QList<LibOrvidQt::ExperimentMvc::SortedIndex> /*indexes*/) {}
void CompensationWidget::onLoadCompensation(LibOrvid::CompensationWithName /*compensation*/) {}
void CompensationWidget::onExperimentLoaded() {}
void CompensationWidget::onAxisUpdated(QList<LibOrvidQt::AxisParameter> /*parameters*/) {}
void CompensationWidget::updateLabels() {}
void CompensationWidget::onNewCompensation(LibOrvid::CompensationWithName /*compensation*/) {}
void CompensationWidget::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> /*parameters*/) {}
void CompensationWidget::loadNewPlotSets(LibOrvidQt::Data::PlotSets /*sets*/) {}

void CompensationWidget::applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& /*indexes*/) {}

} // namespace Vostra::Gui
