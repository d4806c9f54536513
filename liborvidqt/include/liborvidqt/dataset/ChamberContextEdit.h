#pragma once
// The edit of a chamber's context, which the experiment table shows but does not edit: audited
// and made under the data set's write lock like the table's own edits.

#include "liborvidqt/data/vocabulary/Index.h"

#include <string>

namespace Vostra::LibOrvidQt::Data {

class ExperimentDataSet;

// Needs "Analyse Experiment"; records "Chamber <id> context set to: <context>", then sets it.
// False, nothing changed, without the permission or for a chamber the experiment does not
// have; the same context changes and records nothing. RuntimeError with the records' cause,
// nothing changed, when they refuse the entry.
bool setChamberContext(ExperimentDataSet& dataSet, const LibOrvid::Index& chamber, const std::wstring& context);

} // namespace Vostra::LibOrvidQt::Data
