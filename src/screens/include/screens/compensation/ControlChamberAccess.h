#pragma once
// What the compensation pop-up reads of the shared data set to list the control chambers,
// through the holder of the data-set pointer.

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/experimentmvc/SortedIndex.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <vector>

namespace Vostra::LibOrvidQt::Data {

class ExperimentDataSet;

// The chamber's sample-type codes, one letter per channel in ascending channel id ("PNN").
QString chamberLabelOf(ExperimentDataSet* const& holder, const LibOrvid::Index& chamber);
// The chamber's name as the experiment table shows it; the chamber lies in the experiment
// (contract).
QString chamberDisplayNameAt(ExperimentDataSet* const& holder, const LibOrvid::Index& chamber);
// The distinct chambers of the table rows, a pooling row giving all its chambers.
std::vector<LibOrvid::Index> chamberIndexesOf(ExperimentDataSet* const& holder,
                                              const QList<ExperimentMvc::SortedIndex>& rows);
// The channel record's name; std::out_of_range ("invalid map<K, T> key") for an id the
// experiment lacks.
QString channelNameOf(ExperimentDataSet* const& holder, std::size_t channel);
std::size_t chamberCountOf(ExperimentDataSet* const& holder);
std::size_t channelCountOf(ExperimentDataSet* const& holder);
// Top-level rows of the experiment table: poolings and the chambers in no pooling.
std::size_t experimentRowCountOf(ExperimentDataSet* const& holder);

} // namespace Vostra::LibOrvidQt::Data
