// Registry of this library's GUI classes. To register a class you build, include its header
// and add one line `&YourClass::staticMetaObject,` to the list; the meta-object table test
// then holds it to its row of the contract table (tests/src/metaobjects).

#include "gui/metaobjects/MetaObjectList.h"

#include "gui/experiment/ExperimentNameWidget.h"
#include "gui/experimentmvc/AbstractTreeView.h"
#include "gui/experimentmvc/ChamberDataTable.h"
#include "gui/experimentmvc/ChamberListWidget.h"
#include "gui/experimentmvc/ChamberNameWithFlagDelegate.h"
#include "gui/experimentmvc/ColoredHeaderView.h"
#include "gui/experimentmvc/EditionView.h"
#include "gui/experimentmvc/ViewResultsTable.h"
#include "gui/widgets/LabelAndValueWidget.h"
#include "gui/widgets/LeftMenu.h"
#include "gui/widgets/MissingFilesWidget.h"
#include "gui/widgets/TabWidget.h"
#include "gui/widgets/TogglableButton.h"

namespace Vostra::Gui {

MetaObjectList guiMetaObjects()
{
    return {
        &ExperimentNameWidget::staticMetaObject,
        &ExperimentMvc::AbstractTreeView::staticMetaObject,
        &ExperimentMvc::ChamberDataTable::staticMetaObject,
        &ExperimentMvc::ChamberListWidget::staticMetaObject,
        &ExperimentMvc::ChamberNameWithFlagDelegate::staticMetaObject,
        &ExperimentMvc::ColoredHeaderView::staticMetaObject,
        &ExperimentMvc::EditionView::staticMetaObject,
        &ExperimentMvc::ViewResultsTable::staticMetaObject,
        &LabelAndValueWidget::staticMetaObject,
        &LeftMenu::staticMetaObject,
        &MissingFilesWidget::staticMetaObject,
        &TabWidget::staticMetaObject,
        &TogglableButton::staticMetaObject,
    };
}

} // namespace Vostra::Gui
