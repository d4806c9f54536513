#pragma once
// A data set of the test support's builder experiment with threshold zoning common to all
// chambers, for the benchmarks of the analysis screen and its pages. Header-only, as the Qt
// main: the support library stays free of the data model, which the benchmarks that include
// this link anyway.

#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/UniformThresholds.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <memory>
#include <vector>

namespace Vostra::BenchSupport {

// `chambers` chambers of 20,000 droplets in `channels`, every channel split at 4000.
inline std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> thresholdZonedDataSet(std::size_t chambers,
                                                                                    const std::vector<std::size_t>& channels)
{
    auto experiment =
        TestSupport::ExperimentBuilder().chambers(chambers).dropletsPerChamber(20000).channels(channels).build();
    experiment.resetZoning(TestSupport::uniformThresholdZoning(channels, chambers, true, 4000));
    auto result = std::make_unique<LibOrvidQt::Data::ExperimentDataSet>();
    result->setExperiment(
        LibOrvidQt::Data::ExperimentContent(std::move(experiment), {L"", LibOrvid::Compensation(channels.size())}, {}));
    return result;
}

} // namespace Vostra::BenchSupport
