#include "libutils/Rounding.h"

#include "libutils/Contract.h"

#include <cmath>
#include <limits>

namespace Vostra::LibUtils {

std::size_t roundToSize(double value) noexcept
{
    const double rounded = std::round(value);
    // 2^64 itself is not representable in size_t: the largest valid double lies below it.
    constexpr double limit = static_cast<double>(std::numeric_limits<std::size_t>::max());
    VEXOR_EXPECTS(std::isfinite(rounded) && rounded >= 0.0 && rounded < limit);
    return narrow<std::size_t>(rounded);
}

} // namespace Vostra::LibUtils
