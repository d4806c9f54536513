#pragma once
// Zone codes: a droplet's combination of positive channels as one number. For channels taken
// in ascending id order c0 < c1 < ..., bit i of the code is set when ci is positive.

#include <cstddef>
#include <map>
#include <vector>

namespace Vostra::LibOrvidQt::Zoning {

// The class of a droplet in one channel.
constexpr int negativeClass = 0;
constexpr int positiveClass = 2;

// Channel id -> class.
using ChannelClasses = std::map<std::size_t, int>;

// 2^exponent as a 64-bit count; gsl::narrowing_error when it does not fit (exponent >= 64).
std::size_t powerOfTwo(std::size_t exponent);

// The zone code of a class map: 2^p summed over the positive entries, p being the entry's
// position in ascending channel order. gsl::narrowing_error for a positive entry at p >= 64.
std::size_t zoneCodeOf(const ChannelClasses& classes);

// The classes of a zone code over `channels` (ascending ids): the channel at position p is
// positive when bit p of `zone` is set.
ChannelClasses classesOfZoneCode(std::size_t zone, const std::vector<std::size_t>& channels);

} // namespace Vostra::LibOrvidQt::Zoning
