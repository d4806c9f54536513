#include "liborvidqt/zoning/ZoneCodes.h"

#include <gsl/narrow>

#include <cmath>
#include <limits>

namespace Vostra::LibOrvidQt::Zoning {

std::size_t powerOfTwo(std::size_t exponent)
{
    if (exponent >= static_cast<std::size_t>(std::numeric_limits<std::size_t>::digits)) {
        // The floating-point power would not survive the conversion; casting it would be
        // undefined, so the narrowing failure is raised here.
        throw gsl::narrowing_error{};
    }
    return gsl::narrow<std::size_t>(std::ldexp(1.0, static_cast<int>(exponent)));
}

std::size_t zoneCodeOf(const ChannelClasses& classes)
{
    std::size_t code = 0;
    std::size_t position = 0;
    for (const auto& [channel, channelClass] : classes) {
        if (channelClass == positiveClass) {
            code += powerOfTwo(position);
        }
        ++position;
    }
    return code;
}

ChannelClasses classesOfZoneCode(std::size_t zone, const std::vector<std::size_t>& channels)
{
    ChannelClasses classes;
    for (std::size_t position = 0; position < channels.size(); ++position) {
        const bool positive = (zone & powerOfTwo(position)) != 0;
        classes[channels[position]] = positive ? positiveClass : negativeClass;
    }
    return classes;
}

} // namespace Vostra::LibOrvidQt::Zoning
