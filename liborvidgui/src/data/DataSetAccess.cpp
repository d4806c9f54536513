/*
 * Free functions that answer questions about a data set, or change its chamber selection, by
 * forwarding to the object itself. Each dereferences the holder unchecked, so it must not be null.
 */
#include "liborvidgui/data/DataSetAccess.h"

#include "libutils/Contract.h"

namespace Vostra::LibOrvidQt::Data {

QList<AxisParameter> axisParametersOf(ExperimentDataSet* const& holder)
{
    return holder->axisParameters();
}

std::vector<std::size_t> channelIdsOf(ExperimentDataSet* const& holder)
{
    return holder->channelIds();
}

QReadWriteLock* dataSetLock(ExperimentDataSet* const& holder)
{
    // The address of the lock the data set hands out by reference, not a copy, so that callers
    // contend on the same lock.
    return &holder->lock();
}

std::size_t pipelineChamberCount(ExperimentDataSet* const& holder)
{
    return holder->pipelines().buffers()->size();
}

std::size_t pipelineDropletCount(ExperimentDataSet* const& holder, const std::size_t& chamber)
{
    const auto buffers = holder->pipelines().buffers();
    // Chambers count from zero: with 3 buffers, 2 is the last valid index.
    VEXOR_EXPECTS(chamber < buffers->size());
    return buffers->droplets(chamber).size();
}

MultiChamberDropletRange chamberDropletRange(ExperimentDataSet* const& holder, const std::size_t& chamber)
{
    return makeChamberDropletRange(holder->pipelines().buffers(), chamber);
}

bool hasPermissionOf(ExperimentDataSet* const& holder, int permission)
{
    return holder->experiment().hasPermission(static_cast<LibElectronicRecords::Permission>(permission));
}

void setChamberSelectionOf(ExperimentDataSet* const& holder, QList<ExperimentMvc::SortedIndex> indexes)
{
    holder->onChamberSelectionChanged(std::move(indexes));
}

QList<LibOrvid::Index> selectedChambersOf(ExperimentDataSet* const& holder)
{
    const auto chambers = holder->selectedChambers();
    // Both iterators must come from one container, hence the local variable above.
    return QList<LibOrvid::Index>(chambers.begin(), chambers.end());
}

} // namespace Vostra::LibOrvidQt::Data
