#pragma once

#include <boost/optional.hpp>

#include <cstdint>
#include <string>

namespace Vostra::LibOrvid::Analysis {

// Chip model shown by the images of a chamber.
enum class ChipType : std::int32_t {
    Morvanth = 0,
    Ilvo = 1,
    Tesk = 2,
};

// "N/A" is no chip type, "ilvo" is Ilvo, "tesk", "brell" and "Brell" are Tesk, any other
// text is Morvanth. The comparison is exact and case-sensitive.
boost::optional<ChipType> chipTypeFromString(const std::wstring& text);

// "N/A", "morvanth", "ilvo" or "tesk".
std::wstring chipTypeToString(const boost::optional<ChipType>& chipType);

} // namespace Vostra::LibOrvid::Analysis
