#pragma once
// The file names proposed and accepted when a plot or view is saved as an image.

#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QString>

#include <vector>

namespace Vostra::Gui::Visualization {

// "<experiment>_<chamber>_<plotKind><suffix>" for one shown chamber, "<experiment>_selection_..."
// for several, "<experiment>_<plotKind><suffix>" for none; the experiment without "*", and "/",
// "\" and control characters of the experiment and chamber names replaced by "_". A name over
// 200 characters drops its chamber part. Empty while the pipeline holds no chamber.
QString defaultImageFileName(LibOrvidQt::Data::ExperimentDataSet* const& dataSet,
                             const std::vector<LibOrvid::Index>& selection, const QString& plotKind,
                             const QString& suffix);

// `path` with `suffix` appended unless it already ends with it (letter case counts).
QString withImageSuffix(const QString& path, const QString& suffix);

} // namespace Vostra::Gui::Visualization
