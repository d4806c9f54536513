#pragma once
// The analysis types that travel in the runner's signals and slots, known to Qt's
// meta-type system so that queued connections can carry them.

#include "liborvid/analysis/ChipAllChannels.h"
#include "liborvid/analysis/Config.h"
#include "liborvid/analysis/Droplet.h"
#include "liborvid/analysis/QualityCriteria.h"
#include "liborvid/analysis/StatisticsResult.h"

#include <QMetaType>

#include <cstddef>
#include <map>
#include <string>

namespace Vostra::LibOrvidQt {

using StatisticsByChannel = std::map<std::size_t, LibOrvid::Analysis::StatisticsResult>;

// Registers the types below; called by the runner's constructor, callable any number of times.
void registerAnalysisMetaTypes();

} // namespace Vostra::LibOrvidQt

Q_DECLARE_METATYPE(Vostra::LibOrvid::Analysis::ChipAllChannels)
Q_DECLARE_METATYPE(Vostra::LibOrvid::Analysis::Config)
Q_DECLARE_METATYPE(Vostra::LibOrvid::Analysis::DropletContainer_t)
Q_DECLARE_METATYPE(Vostra::LibOrvid::Analysis::QualityCriteria)
Q_DECLARE_METATYPE(Vostra::LibOrvidQt::StatisticsByChannel)
Q_DECLARE_METATYPE(std::string)
