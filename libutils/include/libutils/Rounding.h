#pragma once

#include <cstddef>

namespace Vostra::LibUtils {

// Nearest integer, halves away from zero. The result must be a non-negative
// number that fits std::size_t; anything else ends the process.
std::size_t roundToSize(double value) noexcept;

} // namespace Vostra::LibUtils
