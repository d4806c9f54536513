#pragma once
// A zoning edit made on a plot, audit first: the entry is written, then the edit is made. A
// refused entry (a regulated session that cannot record it) leaves the zoning as it was and is
// shown over the plot; no exception leaves the call, so none leaves the plot's event handler.

#include <functional>
#include <string>

class QWidget;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui::Visualization::Dotplots {

// Returns whether the edit was made.
bool auditedZoningEdit(LibOrvidQt::Data::ExperimentDataSet& dataSet, const std::wstring& entry, QWidget* plot,
                       const std::function<void()>& edit);

} // namespace Vostra::Gui::Visualization::Dotplots
