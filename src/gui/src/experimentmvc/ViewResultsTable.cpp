/*
 * Shows the experiment's filtered results in a table whose population groups can be collapsed to
 * their first columns or expanded in full. One flag records the current mode: the expand and
 * collapse methods set both column visibility and that flag, and model changes lead back to
 * whichever of them matches it. The tool button drives the same two methods, so column visibility
 * is decided in one place.
 */
#include "gui/experimentmvc/ViewResultsTable.h"

#include "libelectronicrecords/Services.h"
#include "liborvidgui/style/Palette.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/experimentmvc/ExperimentModelColumns.h"
#include "liborvidqt/experimentmvc/ResultsFilterModel.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace Vostra::Gui::ExperimentMvc {

namespace {

// The results model's leading columns before its population groups, and their width.
constexpr int researchLeadingColumns = 3;
constexpr int regulatedLeadingColumns = 5;
constexpr int populationGroupWidth = 8;
// Columns at the start of each group that stay visible while the table is collapsed.
constexpr int collapsedGroupWidth = 3;

} // namespace

ViewResultsTable::ViewResultsTable(LibOrvidQt::Data::ExperimentDataSet* dataSet, QWidget* parent)
    : ChamberDataTable(dataSet->resultsFilterModel(), parent)
{
    setObjectName(QStringLiteral("ViewResultsTable"));
    // These two signals share one signature, so a single list can hold them; modelReset has
    // another type and needs its own connect.
    for (const auto signal : {&QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved}) {
        connect(model(), signal, this, &ViewResultsTable::applyColumnState);
    }
    connect(model(), &QAbstractItemModel::modelReset, this, &ViewResultsTable::applyColumnState);
    collapseColumns();
}

// Hidden flags belong to column positions, so after columns come, go or are reset the current mode
// has to be applied again to the new layout.
void ViewResultsTable::applyColumnState()
{
    if (m_is_expanded) {
        expandColumns();
    } else {
        collapseColumns();
    }
}

void ViewResultsTable::expandColumns()
{
    for (int column = 0; column < model()->columnCount(); ++column) {
        setColumnHidden(column, false);
    }
    m_is_expanded = true;
}

void ViewResultsTable::collapseColumns()
{
    const int first = LibElectronicRecords::isRegulatedRun() ? regulatedLeadingColumns : researchLeadingColumns;
    const int columns = model()->columnCount();
    // Leading columns are never touched here. With 3 of them, the first group spans columns 3 to
    // 10: 3, 4 and 5 are shown and 6 to 10 hidden. The inner bound on columns covers a last group
    // that is cut short.
    for (int group = first; group < columns; group += populationGroupWidth) {
        for (int column = group; column < group + populationGroupWidth && column < columns; ++column) {
            setColumnHidden(column, column >= group + collapsedGroupWidth);
        }
    }
    m_is_expanded = false;
}

QWidget* ViewResultsTable::createToolsWidget()
{
    // Created without a parent, so the caller must take ownership; the button and layout go with
    // it.
    auto* tools = new QWidget;
    auto* layout = new QHBoxLayout(tools);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* button = new QPushButton(tools);
    button->setObjectName(QStringLiteral("ExpandViewResultsColumsButton"));
    button->setFixedSize(24, 24);
    // A checkable button starts unchecked, which matches the collapsed state set by the
    // constructor.
    button->setCheckable(true);
    button->setToolTip(tr("Display/hide additionnal columns."));
    button->setStyleSheet(
        "QPushButton{image: url(:/images/Global_Expand.png); width:24;height:24;background-color: white; border: "
        "1px solid white;}QPushButton::hover{border: 1px solid "
        + LibOrvidGui::themeColor + ";}QPushButton::checked{background-color: " + LibOrvidGui::selectionColor + ";}");
    connect(button, &QPushButton::toggled, this, [this](bool checked) {
        if (checked) {
            expandColumns();
        } else {
            collapseColumns();
        }
    });
    layout->addWidget(button, 0, Qt::AlignCenter);
    return tools;
}

} // namespace Vostra::Gui::ExperimentMvc
