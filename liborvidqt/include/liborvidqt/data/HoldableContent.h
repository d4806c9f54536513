#pragma once
// The checks every reader of experiment files and reader archives applies before it hands
// content to the data model: each refuses, with a RuntimeError naming the cause, content whose
// operations in the data model or the shared data set would break a contract. A reader runs
// the piece checks while it builds the experiment; the data set runs the whole check before
// it replaces the experiment it holds.

#include "liborvidqt/data/Experiment.h"
#include "liborvidqt/population/Population.h"
#include "liborvidqt/zoning/Zoning.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Vostra::LibOrvidQt::Data {

// The instrument's channel ids are 0 to 5.
constexpr std::size_t largestChannelId = 5;

// "Invalid channel id <id>" for an id above largestChannelId.
void checkChannelIds(const ChannelMap& channels);
// "Exposure times of other channels than the experiment" unless the keys are the channel ids.
void checkExposureTimes(const std::vector<std::size_t>& channelIds, const LibOrvid::ScanningParameters& scanning);
// "The <which> has other channels than the experiment" unless the zoning's channels are the
// experiment's; for polygon zonings every zone's pair must be among them.
void checkZoningChannels(const std::vector<std::size_t>& channelIds, const Zoning::Zoning& zoning,
                         const wchar_t* which);
// "Invalid zone <z> of population <p>" (p counted from 1) for a zone at or above `zoneCount`,
// or a negative zone there when the population has specific negative zones.
void checkPopulationZones(const Population::Population& population, std::size_t populationNumber,
                          std::size_t zoneCount);

// Every check above over the whole experiment, and each chamber's samples over the
// experiment's channels ("Chamber <c> has other channels than the experiment"). A droplet
// may lack some of the experiment's channels or carry others (an archive's droplet without
// fluorescence): it is held as it is, and the exclusion filter keeps it out of the pipelines.
void checkHoldable(const Experiment& experiment);

} // namespace Vostra::LibOrvidQt::Data
