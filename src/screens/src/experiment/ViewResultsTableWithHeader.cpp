#include "screens/experiment/ViewResultsTableWithHeader.h"

#include "gui/experimentmvc/ViewResultsTable.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QVBoxLayout>

namespace Vostra::Gui {

namespace {

constexpr int resultsPanelHeight = 150;

} // namespace

ViewResultsTableWithHeader::ViewResultsTableWithHeader(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
    : WidgetWithChamberSelectionWithHeader(data_set, parent), m_dataSet(data_set),
      m_table(new ExperimentMvc::ViewResultsTable(data_set))
{
    setObjectName(QStringLiteral("ViewResultsTableWithHeader"));
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget* header = createExperimentHeader(true, QStringLiteral("gray"));
    layout->addWidget(createHeaderPanel(m_table->createToolsWidget(), header, resultsPanelHeight));
    layout->addWidget(m_table);

    connect(m_table, &ExperimentMvc::AbstractTreeView::currentSelectionChanged, m_dataSet,
            &LibOrvidQt::Data::ExperimentDataSet::onChamberSelectionChanged);
    connect(m_dataSet, &LibOrvidQt::Data::ExperimentDataSet::experimentNameChanged, this,
            &WidgetWithChamberSelectionWithHeader::updateValues);
    m_table->collapseColumns();
}

void ViewResultsTableWithHeader::checkPermissions()
{
    m_table->setTableSortingEnabled(
        m_dataSet->experiment().hasPermission(LibElectronicRecords::Permission::AnalyseExperiment));
}

void ViewResultsTableWithHeader::applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes)
{
    m_table->setChamberSelection(indexes);
}

} // namespace Vostra::Gui
