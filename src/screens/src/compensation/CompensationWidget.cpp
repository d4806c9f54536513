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
void CompensationWidget::onLoadCompensation(Vostra::LibOrvid::CompensationWithName /*compensation*/) {}
void CompensationWidget::onExperimentLoaded() {}
void CompensationWidget::onAxisUpdated(QList<Vostra::LibOrvidQt::AxisParameter> /*parameters*/) {}
void CompensationWidget::updateLabels() {}
void CompensationWidget::onNewCompensation(Vostra::LibOrvid::CompensationWithName /*compensation*/) {}
void CompensationWidget::processNewChannelConfiguration(QList<Vostra::LibOrvidQt::AxisParameter> /*parameters*/) {}
void CompensationWidget::loadNewPlotSets(Vostra::LibOrvidQt::Data::PlotSets /*sets*/) {}

void CompensationWidget::applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& /*indexes*/) {}

} // namespace Vostra::Gui
