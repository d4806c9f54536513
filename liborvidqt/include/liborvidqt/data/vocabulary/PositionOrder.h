#pragma once
// The order shared by the two chamber position types: a first part and an optional second
// part. Positions sort by their key (the second part when present, else the first), a
// position without second part before those with one, then by the first part. It is a
// strict weak ordering, so sorted containers and std::sort can use it.

#include <boost/optional.hpp>

#include <cstdint>
#include <tuple>

namespace Vostra::LibOrvidQt::Detail {

inline auto positionSortKey(std::uint64_t first, const boost::optional<std::uint64_t>& second)
{
    return std::make_tuple(second.value_or(first), second.has_value(), first);
}

inline bool positionLess(std::uint64_t firstA, const boost::optional<std::uint64_t>& secondA, std::uint64_t firstB,
                         const boost::optional<std::uint64_t>& secondB)
{
    return positionSortKey(firstA, secondA) < positionSortKey(firstB, secondB);
}

} // namespace Vostra::LibOrvidQt::Detail
