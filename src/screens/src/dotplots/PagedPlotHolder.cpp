/*
 * Records a change of plot page in the audit trail and returns whether that succeeded.
 */
#include "screens/dotplots/PagedPlotHolder.h"

#include "editing/EditingSupport.h"

namespace Vostra::Gui {

bool auditPlotPageChange(LibOrvidQt::Data::ExperimentDataSet& data_set, const std::wstring& text, QWidget* parent)
{
    return Editing::addAuditTrailEntry(data_set, text, parent);
}

} // namespace Vostra::Gui
