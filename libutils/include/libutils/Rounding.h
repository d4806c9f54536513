#pragma once
// Checked conversions of a floating-point value to a size or an index: they refuse what
// does not fit instead of wrapping, truncating or ending the process.

#include <cstddef>

namespace Vostra::LibUtils {

// Nearest integer, halves away from zero (std::round): a value in (-0.5, 0) gives 0. Throws
// gsl::narrowing_error when the rounded value is negative, not finite or beyond std::size_t.
std::size_t roundToSize(double value);

// The same conversion without rounding: gsl::narrowing_error when the value is negative,
// not whole, not finite or beyond std::size_t.
std::size_t narrowToSize(double value);

} // namespace Vostra::LibUtils
