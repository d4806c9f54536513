#pragma once
// What the widgets read of the shared data set, through the holder of its pointer.

#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/pipeline/MultiChamberDropletIterator.h"

#include <QList>
#include <QReadWriteLock>

#include <cstddef>
#include <utility>
#include <vector>

namespace Vostra::LibOrvidQt::Data {

QList<AxisParameter> axisParametersOf(ExperimentDataSet* const& holder);
std::vector<std::size_t> channelIdsOf(ExperimentDataSet* const& holder);
// Readers only try it.
QReadWriteLock* dataSetLock(ExperimentDataSet* const& holder);
// Chambers in the pipelines' buffers.
std::size_t pipelineChamberCount(ExperimentDataSet* const& holder);
// Processed droplets of a chamber below pipelineChamberCount (contract).
std::size_t pipelineDropletCount(ExperimentDataSet* const& holder, const std::size_t& chamber);
// The processed droplets of one chamber, or of the chambers listed first in each pair, in
// list order; the range keeps the buffers it walks alive. Chambers below
// pipelineChamberCount (contract).
MultiChamberDropletRange chamberDropletRange(ExperimentDataSet* const& holder, const std::size_t& chamber);
template <typename Second>
MultiChamberDropletRange multiChamberDropletRange(ExperimentDataSet* const& holder,
                                                  std::vector<std::pair<std::size_t, Second>> chambers)
{
    std::vector<std::size_t> positions;
    positions.reserve(chambers.size());
    for (const auto& entry : chambers) {
        positions.push_back(entry.first);
    }
    return makeMultiChamberDropletRange(holder->pipelines().buffers(), std::move(positions));
}
// True in research mode.
bool hasPermissionOf(ExperimentDataSet* const& holder, int permission);
void setChamberSelectionOf(ExperimentDataSet* const& holder, QList<ExperimentMvc::SortedIndex> indexes);
QList<LibOrvid::Index> selectedChambersOf(ExperimentDataSet* const& holder);

} // namespace Vostra::LibOrvidQt::Data
