#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace Vostra::LibUtils {

// The keys of a map keyed by 64-bit numbers, in ascending order.
template <class Value, class Compare, class Allocator>
std::vector<std::uint64_t> mapKeys(const std::map<std::uint64_t, Value, Compare, Allocator>& map)
{
    std::vector<std::uint64_t> keys;
    keys.reserve(map.size());
    for (const auto& entry : map) {
        keys.push_back(entry.first);
    }
    return keys;
}

} // namespace Vostra::LibUtils
