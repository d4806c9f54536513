#pragma once
// The data model's lighter droplet records.
//
// An experiment holds about a million of them, and the droplet pipeline makes a processed copy
// of every one at each change: a record is one block of memory, without allocations of its
// own for up to six channels and one zone.

#include "libutils/Point.h"

// GCC 12 cannot see that a small vector copied from its inline storage reads no more than
// that storage, and warns at every copy of a record.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
#include <boost/container/flat_map.hpp>
#include <boost/container/small_vector.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace Vostra::LibOrvid {

namespace Detail {
// Room for the instrument's six channels inside the record.
constexpr std::size_t inlineChannelCount = 6;
using FluorescenceStorage =
    boost::container::small_vector<std::pair<std::size_t, std::uint64_t>, inlineChannelCount>;
using FluorescenceMapBase =
    boost::container::flat_map<std::size_t, std::uint64_t, std::less<std::size_t>, FluorescenceStorage>;
} // namespace Detail

// Channel id -> fluorescence, iterated in ascending channel order: a map kept as a sorted
// array inside the record.
class FluorescenceMap : public Detail::FluorescenceMapBase {
public:
    using Detail::FluorescenceMapBase::FluorescenceMapBase;

    // The value of `channel`; std::out_of_range "invalid map<K, T> key" when there is none.
    const std::uint64_t& at(std::size_t channel) const;
    std::uint64_t& at(std::size_t channel);
};

// The largest fluorescence a droplet may carry: the top of the 16-bit grey scale that the
// analysis measures on, and that thresholds, zones and plots span. Readers refuse larger
// values, which no instrument gives and which the compensation could not keep.
constexpr std::uint64_t largestFluorescence = 65535;

// The zone ids of a processed droplet, in the order they were found; one without allocation.
using ZoneList = boost::container::small_vector<std::uint64_t, 1>;

struct Droplet {
    // Centre plus the chamber's offset in the full image.
    LibUtils::Point<std::int32_t, 2> position;
    // Channel number -> fluorescence rounded to an unsigned integer.
    FluorescenceMap fluorescence;
};

struct DropletWithZones {
    LibUtils::Point<std::int32_t, 2> position;
    FluorescenceMap fluorescence;
    ZoneList zones;

    DropletWithZones() = default;
    DropletWithZones(const Droplet& droplet, ZoneList zones);
    // Takes over the droplet's values.
    DropletWithZones(Droplet&& droplet, ZoneList zones);
};

} // namespace Vostra::LibOrvid
