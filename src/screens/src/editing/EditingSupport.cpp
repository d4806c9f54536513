/*
 * Checks and helpers that run around an edit: permission tests, a guard that turns exceptions into
 * text, and the pop-up that shows this text. Adding an audit-trail entry chains the last two: the
 * data set's call runs inside the guard, and a failure is reported to the user before false is
 * returned. The population list is built here as well, over the data set's own model.
 */
#include "EditingSupport.h"

#include "screens/widgets/ColorDelegate.h"

#include "gui/style/StyleSheetRegistry.h"
#include "gui/widgets/StyledItemDelegateWithoutFocus.h"
#include "liborvidgui/popup/Messages.h"
#include "liborvidgui/widgets/VisibleSelectionDelegate.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/experimentmvc/PopulationModel.h"

#include <QHeaderView>
#include <QTableView>

#include <exception>

namespace Vostra::Gui::Editing {

bool mayAnalyse(const LibOrvidQt::Data::ExperimentDataSet& dataSet)
{
    return dataSet.experiment().hasPermission(LibElectronicRecords::Permission::AnalyseExperiment);
}

bool mayEdit(const LibOrvidQt::Data::ExperimentDataSet& dataSet, bool editionEnabled)
{
    // Both must hold; the host's flag is tested first, so with edition off the permission is not
    // looked up.
    return editionEnabled && mayAnalyse(dataSet);
}

bool checkExperimentLoaded(const LibOrvidQt::Data::ExperimentDataSet& dataSet, QWidget* parent)
{
    if (dataSet.isExperimentLoaded()) {
        return true;
    }
    LibOrvidGui::showNoExperimentMessage(parent, StyleSheetRegistry::instance().highResolutionStyleSheet());
    return false;
}

QTableView* createPopulationList(LibOrvidQt::Data::ExperimentDataSet* dataSet, QWidget* parent)
{
    auto* list = new QTableView(parent);
    list->setObjectName(QStringLiteral("population_list"));
    list->setModel(dataSet->populationModel());
    list->setShowGrid(false);
    list->horizontalHeader()->hide();
    list->verticalHeader()->hide();
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // A view does not own its delegates, so each gets the list as parent and is deleted with it.
    list->setItemDelegateForColumn(0, new ColorDelegate(list));
    list->setItemDelegateForColumn(1, new StyledItemDelegateWithoutFocus(list));
    list->setItemDelegateForColumn(2, new LibOrvidGui::VisibleSelectionDelegate(list));
    // Needs the model set above: the header has no section 1 until a model supplies the columns.
    list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    list->setColumnWidth(0, 30);
    list->setColumnWidth(2, 30);
    list->setStyleSheet(QStringLiteral("QTableView{border: 1px solid #395A83;}"
                                       "QHeaderView::section{border: none;}"
                                       "QTableView::item:selected{background-color: #90b4cb; color: black;}"));
    return list;
}

boost::optional<QString> failureOf(const std::function<void()>& action, const QString& failurePrefix)
{
    try {
        action();
        return boost::none;
    } catch (const std::exception& error) {
        return failurePrefix + QString::fromUtf8(error.what());
    } catch (...) {
        // Something thrown that is not a std::exception carries no text to show, but must still
        // not escape into Qt's event handling.
        return failurePrefix + QStringLiteral("unknown error");
    }
}

void showFailure(QWidget* parent, const boost::optional<QString>& failure)
{
    if (failure) {
        LibOrvidGui::showErrorMessage(parent, *failure, StyleSheetRegistry::instance().highResolutionStyleSheet());
    }
}

bool addAuditTrailEntry(LibOrvidQt::Data::ExperimentDataSet& dataSet, const std::wstring& text, QWidget* parent)
{
    const auto failure = failureOf([&] { dataSet.addAuditTrailEntry(text); });
    showFailure(parent, failure);
    return !failure;
}

} // namespace Vostra::Gui::Editing
