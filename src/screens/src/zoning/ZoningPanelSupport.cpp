#include "ZoningPanelSupport.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/zoning/Zoning.h"

#include <QPushButton>

namespace Vostra::Gui::ZoningPanel {

bool hasPendingChanges(const LibOrvidQt::Data::ExperimentDataSet& dataSet)
{
    namespace Zoning = LibOrvidQt::Zoning;
    const auto& temporary = dataSet.experiment().temporaryZoning();
    const auto& current = dataSet.experiment().zoning();
    // `equals` leaves the scope out: a scope switch alone is a change to apply as well.
    return !Zoning::equals(temporary, current) ||
           Zoning::areValuesLockedTogether(temporary) != Zoning::areValuesLockedTogether(current);
}

void offerPendingChanges(const LibOrvidQt::Data::ExperimentDataSet& dataSet, bool editionEnabled, QPushButton* apply,
                         QPushButton* cancel)
{
    const bool offered = Editing::mayEdit(dataSet, editionEnabled) && hasPendingChanges(dataSet);
    apply->setEnabled(offered);
    cancel->setEnabled(offered);
}

bool handlesApplyOrCancel(const LibOrvidQt::Data::ExperimentDataSet& dataSet)
{
    return Editing::mayAnalyse(dataSet) && (!dataSet.isExperimentLoaded() || hasPendingChanges(dataSet));
}

void cancelTemporaryZoning(LibOrvidQt::Data::ExperimentDataSet& dataSet, QWidget* parent)
{
    if (handlesApplyOrCancel(dataSet) && Editing::checkExperimentLoaded(dataSet, parent) &&
        Editing::addAuditTrailEntry(dataSet, L"The user cancelled the changes on the thresholds configuration", parent)) {
        dataSet.resetTemporaryZoning();
    }
}

} // namespace Vostra::Gui::ZoningPanel
