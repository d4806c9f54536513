#pragma once
// The threshold that a dragged threshold line writes into a zoning: its position clamped to
// the view and rounded to a whole number.

#include <boost/optional.hpp>

#include <cstdint>

namespace Vostra::LibOrvidQt {

// `value` clamped to [lower, upper] and rounded half away from zero; none when that is
// negative, not finite or above 2^53, which no zoning stores.
boost::optional<std::uint64_t> thresholdFromPosition(double value, double lower, double upper);

} // namespace Vostra::LibOrvidQt
