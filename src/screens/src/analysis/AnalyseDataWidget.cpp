#include "screens/analysis/AnalyseDataWidget.h"

#include "gui/widgets/LeftMenu.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QHBoxLayout>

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
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_left_menu = new LeftMenu(QString(), m_dataSet, this, QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_left_menu, 0);
    layout->addStretch(1);
    // The user's choice in the list is the experiment's selection, which every page follows.
    connect(m_left_menu, &LeftMenu::currentSelectionChanged, m_dataSet,
            &LibOrvidQt::Data::ExperimentDataSet::onChamberSelectionChanged);
}

void AnalyseDataWidget::checkPermissions() {}
void AnalyseDataWidget::showEachPlotTab() {}
void AnalyseDataWidget::onChamberSelectionChanged(QList<LibOrvidQt::ExperimentMvc::SortedIndex> /*indexes*/) {}
void AnalyseDataWidget::onAxisUpdated(QList<LibOrvidQt::AxisParameter> /*parameters*/) {}
void AnalyseDataWidget::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> /*parameters*/) {}
void AnalyseDataWidget::loadNewPlotSets(LibOrvidQt::Data::PlotSets /*sets*/) {}

void AnalyseDataWidget::applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes)
{
    m_left_menu->setChamberSelection(indexes);
}

} // namespace Vostra::Gui
