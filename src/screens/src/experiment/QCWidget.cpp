#include "screens/experiment/QCWidget.h"

namespace Vostra::Gui {

QCWidget::QCWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, ReAnalysedExperimentInstaller* central_screen, QWidget* parent)
    : WidgetWithChamberSelection(parent), m_dataSet(data_set)
{
    setObjectName(QStringLiteral("QCWidget"));
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("background-color: white;"));
    static_cast<void>(central_screen);
    static_cast<void>(m_dataSet);
}

void QCWidget::checkPermissions() {}
void QCWidget::onChamberSelectionChanged(QList<LibOrvidQt::ExperimentMvc::SortedIndex> /*indexes*/) {}
void QCWidget::onExclusionChanged() {}
void QCWidget::onReAnalyze() {}
void QCWidget::updateChannels() {}
void QCWidget::updateChannelNames() {}

void QCWidget::applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& /*indexes*/) {}

} // namespace Vostra::Gui
