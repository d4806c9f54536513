#include "screens/experiment/ViewResultsGraphs.h"

#include "screens/results/ViewResultsConcentrationGraphs.h"
#include "screens/results/ViewResultsUncertaintyGraph.h"

#include "gui/style/StyleSheetRegistry.h"
#include "gui/widgets/LeftMenu.h"
#include "gui/widgets/TabWidget.h"
#include "liborvidgui/helpers/SlotInvocation.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QHBoxLayout>
#include <QMetaObject>
#include <QPointer>
#include <QSignalBlocker>
#include <QTabBar>

namespace Vostra::Gui {

namespace {

constexpr const char* selectionSlot = "setChamberSelection(QList<LibOrvidQt::ExperimentMvc::SortedIndex>)";

} // namespace

ViewResultsGraphs::ViewResultsGraphs(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter,
                                     QWidget* parent)
    : WidgetWithChamberSelection(parent), m_dataSet(data_set)
{
    setObjectName(QStringLiteral("ViewResultsGraphs"));
    setStyleSheet(QStringLiteral("QWidget{background-color:white;}"));
    setAutoFillBackground(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_left_menu = new LeftMenu(QString(), m_dataSet, this, QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_left_menu, 0);
    m_tabs = new TabWidget(this);
    m_tabs->adaptiveTabWidth = true;
    StyleSheetRegistry::instance().applyStyle(QPointer<QWidget>(m_tabs->tabBar()), TabBar);
    m_concentration = new ViewResultsConcentrationGraphs(m_dataSet, plot_exporter, this);
    m_uncertainty = new ViewResultsUncertaintyGraph(m_dataSet, plot_exporter, this);
    m_tabs->addTab(tr("Concentrations Graphs"), m_concentration);
    m_tabs->addTab(tr("Uncertainty Curves"), m_uncertainty);
    layout->addWidget(m_tabs, 1);

    connect(m_left_menu, &LeftMenu::currentSelectionChanged, m_dataSet,
            &LibOrvidQt::Data::ExperimentDataSet::onChamberSelectionChanged);
    connect(m_left_menu, &LeftMenu::currentSelectionChanged, this, &ViewResultsGraphs::onChamberSelectionChanged);
    connect(m_tabs, &TabWidget::currentIndexChanged, this, &ViewResultsGraphs::onTabChanged);
    m_tabs->setCurrentIndex(0);
}

void ViewResultsGraphs::checkPermissions() {}

void ViewResultsGraphs::onChamberSelectionChanged(QList<LibOrvidQt::ExperimentMvc::SortedIndex> indexes)
{
    m_concentration->setChamberSelection(indexes);
    m_uncertainty->setChamberSelection(indexes);
}

void ViewResultsGraphs::onAxisUpdated(QList<LibOrvidQt::AxisParameter> parameters)
{
    m_concentration->onAxisUpdated(parameters);
}

void ViewResultsGraphs::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters)
{
    m_concentration->processNewChannelConfiguration(parameters);
    m_uncertainty->processNewChannelConfiguration(parameters);
}

void ViewResultsGraphs::applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes)
{
    {
        // The list's own notice would hand the pages the same selection a second time.
        const QSignalBlocker quiet(m_left_menu);
        m_left_menu->setChamberSelection(indexes);
    }
    onChamberSelectionChanged(indexes);
}

void ViewResultsGraphs::showEvent(QShowEvent* event)
{
    WidgetWithChamberSelection::showEvent(event);
    m_left_menu->refreshChamberList();
    m_concentration->ensureDistinctPopulations();
    m_uncertainty->ensureDistinctPopulations();
}

void ViewResultsGraphs::onTabChanged(std::size_t /*index*/)
{
    QWidget* page = m_tabs->currentWidget();
    if (page != nullptr && LibOrvidGui::hasSlot(page, selectionSlot)) {
        QMetaObject::invokeMethod(page, "setChamberSelection", Qt::DirectConnection,
                                  Q_ARG(QList<LibOrvidQt::ExperimentMvc::SortedIndex>, m_dataSet->currentSelection()));
    }
}

} // namespace Vostra::Gui
