#pragma once

#include "liborvid/analysis/ChipType.h"

#include <string>

namespace Vostra::LibOrvid::Analysis {

// The chip type as config.yaml names it: "N/A" is not a chip type there, so it reads
// as Morvanth like any other unknown name.
inline ChipType chipTypeFromYamlName(const std::wstring& name)
{
    return chipTypeFromString(name).value_or(ChipType::Morvanth);
}

inline std::wstring yamlNameOf(ChipType chipType)
{
    return chipTypeToString(chipType);
}

} // namespace Vostra::LibOrvid::Analysis
