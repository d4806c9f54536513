#include "liborvidqt/display/ThresholdPosition.h"

#include <algorithm>
#include <cmath>

namespace Vostra::LibOrvidQt {

boost::optional<std::uint64_t> thresholdFromPosition(double value, double lower, double upper)
{
    const double clamped = std::round(std::max(std::min(lower, upper), std::min(value, std::max(lower, upper))));
    if (!std::isfinite(clamped) || clamped < 0 || clamped > static_cast<double>(std::uint64_t{1} << 53)) {
        return boost::none;
    }
    return static_cast<std::uint64_t>(clamped);
}

} // namespace Vostra::LibOrvidQt
