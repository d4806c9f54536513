#pragma once

#include <stdexcept>

namespace Vostra::LibUtils {

// The value stored under `key`; std::out_of_range "invalid map<K, T> key" when there is none.
// The data model reports a droplet without a value for a channel with this text.
template <class Map>
const typename Map::mapped_type& valueAt(const Map& map, const typename Map::key_type& key)
{
    const auto found = map.find(key);
    if (found == map.end()) {
        throw std::out_of_range("invalid map<K, T> key");
    }
    return found->second;
}

} // namespace Vostra::LibUtils
