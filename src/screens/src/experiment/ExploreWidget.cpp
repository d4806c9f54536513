#include "screens/experiment/ExploreWidget.h"

namespace Vostra::Gui {

ExploreWidget::ExploreWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
    : WidgetWithChamberSelection(parent), m_dataSet(data_set)
{
    setObjectName(QStringLiteral("ExploreWidget"));
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("background-color: white;"));
    static_cast<void>(m_dataSet);
}

void ExploreWidget::checkPermissions() {}
void ExploreWidget::onChamberSelectionChanged(QList<LibOrvidQt::ExperimentMvc::SortedIndex> /*indexes*/) {}
void ExploreWidget::onExclusionChanged() {}
void ExploreWidget::onAxisUpdated(QList<LibOrvidQt::AxisParameter> /*parameters*/) {}
void ExploreWidget::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> /*parameters*/) {}

void ExploreWidget::applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& /*indexes*/) {}

} // namespace Vostra::Gui
