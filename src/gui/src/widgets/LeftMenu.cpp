/*
 * Stacks the experiment name above the list of chambers and passes the list's selection changes on
 * as its own signal. Owners talk to this widget and need not reach the list itself.
 */
#include "gui/widgets/LeftMenu.h"

#include "gui/experiment/ExperimentNameWidget.h"
#include "gui/experimentmvc/ChamberListWidget.h"
#include "gui/style/StyleSheetRegistry.h"
#include "liborvidgui/layout/BoxLayouts.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/experimentmvc/ChamberNameFilterModel.h"

#include <QVBoxLayout>

namespace Vostra::Gui {

LeftMenu::LeftMenu(const QString& nameSuffix, LibOrvidQt::Data::ExperimentDataSet* dataSet, QWidget* parent,
                   QAbstractItemView::SelectionMode selectionMode)
    : QWidget(parent)
{
    auto* layout = createVBoxLayout(0, 0, nullptr);
    auto* nameBar = new ExperimentNameWidget(dataSet, this);
    // The name bar gets its fixed width from the registry's next resolution update, not here.
    StyleSheetRegistry::instance().registerFixedWidthWidget(nameBar);
    layout->addWidget(nameBar);
    // The data set is dereferenced here, so it must not be null. The list has no parent yet;
    // setLayout below gives it one.
    m_chamber_list = new ExperimentMvc::ChamberListWidget(nameSuffix, dataSet->chamberNameFilterModel(), nullptr);
    m_chamber_list->setSelectionMode(selectionMode);
    layout->addWidget(m_chamber_list);
    setLayout(layout);
    connect(m_chamber_list, &ExperimentMvc::AbstractTreeView::currentSelectionChanged, this,
            &LeftMenu::currentSelectionChanged);
}

void LeftMenu::setChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes)
{
    m_chamber_list->setChamberSelection(indexes);
}

void LeftMenu::refreshChamberList()
{
    // Repainting alone would keep the old row positions, so the items are laid out again as well.
    m_chamber_list->update();
    m_chamber_list->doItemsLayout();
}

} // namespace Vostra::Gui
