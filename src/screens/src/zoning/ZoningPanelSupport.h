#pragma once
// What the threshold, polygon and zoning panels share: the analysis permission, the population
// list beside the editors, and the guard that keeps a failing action inside its slot.

#include <QString>

#include <boost/optional.hpp>

#include <functional>
#include <string>

class QPushButton;
class QTableView;
class QWidget;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui::ZoningPanel {

// Permission 3 "Analyse Experiment"; an experiment without electronic records grants it.
bool mayAnalyse(const LibOrvidQt::Data::ExperimentDataSet& dataSet);

// Whether the user may change the zoning now: the host allows edition and permission 3 is
// granted (the host's permission only takes away).
bool mayEdit(const LibOrvidQt::Data::ExperimentDataSet& dataSet, bool editionEnabled);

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

// The no-experiment message over `parent` when no experiment is loaded; returns whether one is.
bool checkExperimentLoaded(const LibOrvidQt::Data::ExperimentDataSet& dataSet, QWidget* parent);

// The data set's population list: no grid, no headers, whole-row single selection, the colour
// swatch in column 0, the name in column 1 (stretching), the visibility eye in column 2.
QTableView* createPopulationList(LibOrvidQt::Data::ExperimentDataSet* dataSet, QWidget* parent);

// Runs `action`; an exception it throws is caught and returned as `failurePrefix` + its text.
boost::optional<QString> failureOf(const std::function<void()>& action, const QString& failurePrefix = QString());

// The error pop-up over `parent` for a failure.
void showFailure(QWidget* parent, const boost::optional<QString>& failure);

// Adds the audit-trail entry; a refusal (regulated mode) shows the error pop-up over `parent`
// and returns false.
bool addAuditTrailEntry(LibOrvidQt::Data::ExperimentDataSet& dataSet, const std::wstring& text, QWidget* parent);

// Cancel of the threshold and polygon panels: with permission 3, a pending change, an experiment
// loaded and its audit-trail entry accepted, the temporary zoning becomes a copy of the current
// one (its change signal then fires); without an experiment or with the entry refused a pop-up
// and no change; without the permission or a pending change nothing at all.
void cancelTemporaryZoning(LibOrvidQt::Data::ExperimentDataSet& dataSet, QWidget* parent);

} // namespace Vostra::Gui::ZoningPanel
