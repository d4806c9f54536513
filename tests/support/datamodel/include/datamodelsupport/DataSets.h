#pragma once
// Experiment data sets for the tests of the plots and their computations: an experiment made
// the current one of a new data set, with an identity compensation.

#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Vostra::TestSupport {

std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> dataSetOf(LibOrvidQt::Data::Experiment experiment);

// dataSetOf(experimentWithDropletCounts(channels, counts)).
std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> dataSetWithDropletCounts(const std::vector<std::size_t>& channels,
                                                                              const std::vector<std::size_t>& counts);

} // namespace Vostra::TestSupport
