/*
 * Translates a colour flag into a level word; the match is exact, so "green" gives "error".
 */
#include "liborvidqt/data/QualityFlagLevel.h"

namespace Vostra::LibOrvidQt::Data {

std::wstring qualityFlagLevel(const std::wstring& flag)
{
    if (flag == L"Green") {
        return L"High";
    }
    if (flag == L"Yellow") {
        return L"Medium";
    }
    if (flag == L"Red") {
        return L"Low";
    }
    return L"error";
}

} // namespace Vostra::LibOrvidQt::Data
