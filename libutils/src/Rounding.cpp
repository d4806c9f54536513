#include "libutils/Rounding.h"

#include "libutils/Contract.h"

#include <gsl/narrow>

#include <cmath>

namespace Vostra::LibUtils {

namespace {

// 2^64 on 64-bit systems: the first double beyond std::size_t, whose largest value a double
// cannot hold.
constexpr double sizeLimit = Detail::twoToTheDigitsOf<double, std::size_t>();

} // namespace

std::size_t narrowToSize(double value)
{
    // The range test comes before the cast, which is undefined outside [0, 2^64); NaN fails it.
    if (!(value >= 0.0 && value < sizeLimit)) {
        throw gsl::narrowing_error{};
    }
    return gsl::narrow<std::size_t>(value);
}

std::size_t roundToSize(double value)
{
    // -0.0 from rounding a small negative value compares equal to 0 and converts to 0.
    return narrowToSize(std::round(value));
}

} // namespace Vostra::LibUtils
