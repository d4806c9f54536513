#pragma once
// A zoning by thresholds or by polygons, and the operations that pass on to the one held.

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/zoning/Polygons.h"
#include "liborvidqt/zoning/PosNegThreshold.h"
#include "liborvidqt/zoning/ThresholdEdits.h"

#include <boost/optional.hpp>
#include <boost/variant.hpp>

namespace Vostra::LibOrvidQt::Zoning {

using Zoning = boost::variant<PosNegThreshold, Polygons>;

// Chamber arguments are chamber positions, or chamber indexes whose chamber number is the
// position; each operation carries the contracts of the alternative it reaches.
// Exactly one of the two holds.
bool isPosNegThreshold(const Zoning& zoning);
bool isPolygons(const Zoning& zoning);
std::size_t zoneCount(const Zoning& zoning);
std::vector<std::size_t> zoneIds(const Zoning& zoning);
QString zoneName(const Zoning& zoning, std::size_t zone);
bool isInZone(const Zoning& zoning, std::size_t zone, std::size_t chamber, const LibOrvid::Droplet& droplet);
bool isInZone(const Zoning& zoning, std::size_t zone, const LibOrvid::Index& chamber, const LibOrvid::Droplet& droplet);
// Threshold zoning: ascending ids; polygon zoning: the list as given.
std::vector<std::size_t> channels(const Zoning& zoning);
std::size_t chamberCount(const Zoning& zoning);
// Gives a polygon zoning whose channels are `channels` in another order the order of
// `channels` (its zones unchanged); any other zoning stays as it is (a threshold zoning keeps
// its channels ascending).
void takeChannelOrder(Zoning& zoning, const std::vector<std::size_t>& channels);
void addChambers(Zoning& zoning, std::size_t count);
void removeChamber(Zoning& zoning, std::size_t chamber);
void removeChamber(Zoning& zoning, const LibOrvid::Index& chamber);
bool areValuesLockedTogether(const Zoning& zoning);
void setValuesLockedTogether(Zoning& zoning, bool locked);
boost::signals2::connection connectChanged(Zoning& zoning, const std::function<void()>& callback);
// Erases a polygon zone; does nothing under threshold zoning.
void eraseZone(Zoning& zoning, std::size_t zone);
// The zone's ranges (thresholds) or its polygon zone as drawn (polygons); always engaged.
boost::optional<ZoneShape> zoneShape(const Zoning& zoning, std::size_t zone, std::size_t chamber);
boost::optional<ZoneShape> zoneShape(const Zoning& zoning, std::size_t zone, const LibOrvid::Index& chamber);

// Same alternative, same channels, chambers and zones; the values-locked-together flag is
// not compared (unlike the threshold zoning's own equality).
bool equals(const Zoning& a, const Zoning& b);

// Threshold zoning: the key's channel's threshold in the key's chamber, which must lie within
// the zoning; std::out_of_range "invalid map<K, T> key" when the zoning lacks the channel.
// Polygon zoning: 0 for every key.
std::size_t threshold(const Zoning& zoning, const ThresholdKey& key);

// Threshold zoning: the change's chamber takes the value (every chamber when the values are
// locked together) and the zoning fires its change signal; the channel and chamber carry the
// threshold zoning's contracts. Polygon zoning: nothing happens, no signal fires.
void applyThresholdChange(Zoning& zoning, const ThresholdChange& change);

} // namespace Vostra::LibOrvidQt::Zoning
