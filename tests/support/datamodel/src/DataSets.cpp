/*
 * Wraps an experiment in a data set with an unnamed compensation and no exclusion polygons, either
 * one passed in or one built from droplet counts.
 */
#include "datamodelsupport/DataSets.h"

#include "datamodelsupport/ExperimentBuilder.h"

namespace Vostra::TestSupport {

std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> dataSetOf(LibOrvidQt::Data::Experiment experiment)
{
    auto dataSet = std::make_unique<LibOrvidQt::Data::ExperimentDataSet>();
    // Read before the experiment is moved from; the compensation must be sized to the same channel
    // count.
    const auto channels = experiment.channelCount();
    dataSet->setExperiment(LibOrvidQt::Data::ExperimentContent(
        std::move(experiment), LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(channels)}, {}));
    return dataSet;
}

std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> dataSetWithDropletCounts(const std::vector<std::size_t>& channels,
                                                                              const std::vector<std::size_t>& counts)
{
    return dataSetOf(experimentWithDropletCounts(channels, counts));
}

} // namespace Vostra::TestSupport
