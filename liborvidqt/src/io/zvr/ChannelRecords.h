#pragma once
// The channel-keyed elements of the experiment file: the channel map, the channel value maps
// of droplets and exposure times, and the renumbering of old three-channel files.

#include "liborvid/analysis/DataModelDroplet.h"
#include "liborvidqt/data/Experiment.h"
#include "io/zvr/MemoryInput.h"
#include "liborvidqt/io/LegacyColorIds.h"

#include <QDataStream>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vostra::LibOrvidQt::IO {

using ChannelValueMap = std::map<std::size_t, std::uint64_t>;

// Old files numbered the channels now numbered 0, 2 and 4 as 0, 1 and 2.
const std::array<std::size_t, 3>& legacyChannelIds();

// Exactly the three ids 0, 1 and 2.
bool isLegacyChannelSet(const std::vector<std::size_t>& channels);

template <class Map> std::vector<std::size_t> channelKeys(const Map& map)
{
    std::vector<std::size_t> keys;
    keys.reserve(map.size());
    for (const auto& entry : map) {
        keys.push_back(entry.first);
    }
    return keys;
}

// The map with the ids 0, 1, 2 made 0, 2, 4 when those are exactly its ids; any other map
// as it is.
template <class Map> Map renumberLegacyChannels(Map map)
{
    if (!isLegacyChannelSet(channelKeys(map))) {
        return map;
    }
    Map renumbered;
    for (auto& entry : map) {
        renumbered.emplace(legacyChannelIds()[entry.first], std::move(entry.second));
    }
    return renumbered;
}

void writeChannelMap(QDataStream& stream, const Data::ChannelMap& channels);
Data::ChannelMap readChannelMap(QDataStream& stream, std::uint64_t version);

// Qt's map form of 64-bit ids and values, largest id first.
void writeChannelValueMap(QDataStream& stream, const ChannelValueMap& values);
void writeChannelValueMap(QDataStream& stream, const LibOrvid::FluorescenceMap& values);
ChannelValueMap readChannelValueMap(QDataStream& stream, const char* what);
// A droplet's fluorescence in the same form.
LibOrvid::FluorescenceMap readFluorescenceMap(Zvr::MemoryInput& input, const char* what);

} // namespace Vostra::LibOrvidQt::IO
