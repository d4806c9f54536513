/*
 * Answers questions about chambers, channels and rows by forwarding them to the data set behind
 * holder, which keeps callers away from the experiment and its models. The pointer is dereferenced
 * at once, so it must be set before a call.
 */
#include "screens/compensation/ControlChamberAccess.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/MapAccess.h"

namespace Vostra::LibOrvidQt::Data {

QString chamberLabelOf(ExperimentDataSet* const& holder, const LibOrvid::Index& chamber)
{
    return holder->sampleTypeCodes(chamber);
}

QString chamberDisplayNameAt(ExperimentDataSet* const& holder, const LibOrvid::Index& chamber)
{
    return QString::fromStdWString(holder->experiment().chamber(chamber).displayName());
}

std::vector<LibOrvid::Index> chamberIndexesOf(ExperimentDataSet* const& holder,
                                              const QList<ExperimentMvc::SortedIndex>& rows)
{
    return holder->chambersOf(rows);
}

QString channelNameOf(ExperimentDataSet* const& holder, std::size_t channel)
{
    // The name is a wide string, as the chamber's display name is, so both need converting before
    // Qt code can use them.
    return QString::fromStdWString(LibUtils::valueAt(holder->experiment().channels(), channel).name);
}

std::size_t chamberCountOf(ExperimentDataSet* const& holder)
{
    return holder->chamberCount();
}

std::size_t channelCountOf(ExperimentDataSet* const& holder)
{
    return holder->channelCount();
}

std::size_t experimentRowCountOf(ExperimentDataSet* const& holder)
{
    return holder->models().chamberRowCount();
}

} // namespace Vostra::LibOrvidQt::Data
