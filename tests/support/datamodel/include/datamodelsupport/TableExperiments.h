#pragma once
// Data sets for the experiment tables: the builder's chambers (in channels 0 and 2 unless
// given), zoned at one threshold, with populations, quality flags, an exclusion and a pooling.

#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Vostra::TestSupport {

struct TableExperiment {
    std::size_t chambers = 12;
    // "P1", "P2", ... over zones 1, 2, 3, 1, ... in colours of their own.
    std::size_t populations = 2;
    // Chambers 0 and 1 in one pooling.
    bool pooled = true;
    std::vector<std::size_t> channels = {0, 2};
};

// Chamber n flagged "Red", "Yellow", "Green", "Gray" for n % 4 = 0..3; chamber 2 with
// excluded droplets; no compensation. Not modified.
LibOrvidQt::Data::ExperimentContent tableContent(const TableExperiment& shape = {});
// A new data set on tableContent(shape).
std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> tableDataSet(const TableExperiment& shape = {});

} // namespace Vostra::TestSupport
