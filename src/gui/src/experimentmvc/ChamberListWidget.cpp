/*
 * A chamber list of fixed panel width without a header, which takes its selection and copying from
 * AbstractTreeView and has column 0 painted by ChamberNameWithFlagDelegate.
 */
#include "gui/experimentmvc/ChamberListWidget.h"

#include "gui/experimentmvc/ChamberNameWithFlagDelegate.h"
#include "gui/style/StyleSheetRegistry.h"
#include "liborvidgui/style/Palette.h"
#include "liborvidqt/GuiSettings.h"

#include <QHeaderView>

namespace Vostra::Gui::ExperimentMvc {

ChamberListWidget::ChamberListWidget(const QString& nameSuffix, QAbstractItemModel* model, QWidget* parent)
    : AbstractTreeView(model, parent, LibOrvidGui::whiteColor)
{
    setObjectName(QStringLiteral("ChamberListWidget") + nameSuffix);
    setFixedWidth(LibOrvidQt::GuiSettings::instance().panelWidth);
    StyleSheetRegistry::instance().registerFixedWidthWidget(this);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHeaderHidden(true);
    // A view does not own its delegates, so the parent given here is what deletes it.
    setItemDelegateForColumn(0, new ChamberNameWithFlagDelegate(this));
}

} // namespace Vostra::Gui::ExperimentMvc
