#pragma once
// What the threshold, polygon and zoning panels share beyond the editing helpers: when a
// zoning change is pending, Apply and Cancel offered for it, and Cancel itself.

#include "editing/EditingSupport.h"

class QPushButton;
class QWidget;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui::ZoningPanel {

// Whether Apply has something to do: the temporary zoning differs from the current one in its
// values or in its scope (common for all chambers or individual per chamber).
bool hasPendingChanges(const LibOrvidQt::Data::ExperimentDataSet& dataSet);

// Apply and Cancel are enabled exactly when the user may edit and a change is pending.
void offerPendingChanges(const LibOrvidQt::Data::ExperimentDataSet& dataSet, bool editionEnabled, QPushButton* apply,
                         QPushButton* cancel);

// Whether a click on Apply or Cancel is to be handled: permission 3 is granted and, with an
// experiment loaded, a change is pending (without one the handler shows the no-experiment
// message). Otherwise the handler does nothing at all.
bool handlesApplyOrCancel(const LibOrvidQt::Data::ExperimentDataSet& dataSet);

// Cancel of the threshold and polygon panels: with permission 3, a pending change, an experiment
// loaded and its audit-trail entry accepted, the temporary zoning becomes a copy of the current
// one (its change signal then fires); without an experiment or with the entry refused a pop-up
// and no change; without the permission or a pending change nothing at all.
void cancelTemporaryZoning(LibOrvidQt::Data::ExperimentDataSet& dataSet, QWidget* parent);

} // namespace Vostra::Gui::ZoningPanel
