#pragma once
// The data model's lighter droplet records.

#include "libutils/Point.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace Vostra::LibOrvid {

struct Droplet {
    // Centre plus the chamber's offset in the full image.
    LibUtils::Point<std::int32_t, 2> position;
    // Channel number -> fluorescence rounded to an unsigned integer.
    std::map<std::size_t, std::uint64_t> fluorescence;
};

struct DropletWithZones {
    LibUtils::Point<std::int32_t, 2> position;
    std::map<std::size_t, std::uint64_t> fluorescence;
    std::vector<std::uint64_t> zones;

    DropletWithZones() = default;
    DropletWithZones(const Droplet& droplet, std::vector<std::uint64_t> zones);
};

} // namespace Vostra::LibOrvid
