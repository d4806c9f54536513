/*
 * Converts chip types to text and back. Only "N/A" yields no type; an unknown name becomes
 * Morvanth instead of an error.
 */
#include "liborvid/analysis/ChipType.h"

namespace Vostra::LibOrvid::Analysis {

boost::optional<ChipType> chipTypeFromString(const std::wstring& text)
{
    if (text == L"N/A") {
        return boost::none;
    }
    if (text == L"ilvo") {
        return ChipType::Ilvo;
    }
    // "Brell" is a further chip model that the analysis handles as Tesk.
    if (text == L"Brell" || text == L"brell" || text == L"tesk") {
        // The way back is not exact: a chip read as "Brell" is written as "tesk".
        return ChipType::Tesk;
    }
    return ChipType::Morvanth;
}

std::wstring chipTypeToString(const boost::optional<ChipType>& chipType)
{
    if (!chipType) {
        return L"N/A";
    }
    switch (*chipType) {
    case ChipType::Ilvo:
        return L"ilvo";
    case ChipType::Tesk:
        return L"tesk";
    case ChipType::Morvanth:
        break;
    }
    return L"morvanth";
}

} // namespace Vostra::LibOrvid::Analysis
