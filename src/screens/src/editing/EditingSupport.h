#pragma once
// What every screen that edits the zoning or the populations shares: the analysis permission,
// the no-experiment guard, the population list beside the editors, the audit-trail entry that
// comes before each change, and the guard that keeps a failing action inside its handler.

#include <QString>

#include <boost/optional.hpp>

#include <functional>
#include <string>

class QTableView;
class QWidget;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui::Editing {

// Permission 3 "Analyse Experiment"; an experiment without electronic records grants it.
bool mayAnalyse(const LibOrvidQt::Data::ExperimentDataSet& dataSet);

// Whether the user may edit now: the host allows edition and permission 3 is granted (the
// host's permission only takes away).
bool mayEdit(const LibOrvidQt::Data::ExperimentDataSet& dataSet, bool editionEnabled);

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

} // namespace Vostra::Gui::Editing
