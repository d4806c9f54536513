#pragma once

#include "liborvidqt/data/Experiment.h"

#include <cstddef>
#include <vector>

namespace Vostra::TestSupport {

// Channel records named and coloured after the channel table, fluorophore "F<id>" and target
// "T<id>".
LibOrvidQt::Data::ChannelMap channelMap(const std::vector<std::size_t>& channels);

// An experiment "Test" over `channels` with `chamberCount` chambers: chip "C1", chamber
// "A<n + 1>", sample "S<n + 1>" and position n for chamber n. Not modified.
LibOrvidQt::Data::Experiment experimentWithChambers(
    const std::vector<std::size_t>& channels, std::size_t chamberCount,
    boost::optional<LibElectronicRecords::RegulatoryData> records = boost::none);

} // namespace Vostra::TestSupport
