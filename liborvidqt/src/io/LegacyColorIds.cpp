#include "liborvidqt/io/LegacyColorIds.h"

#include <map>

namespace Vostra::LibOrvidQt::IO {

std::wstring legacyColorId(const std::wstring& colorId)
{
    static const auto* const replacements = new std::map<std::wstring, std::wstring>{
        {L"#FF0000FF", L"#2B4B9B"}, {L"#FF00FF00", L"#67B32E"}, {L"#FFFF0000", L"#E52620"}};
    const auto found = replacements->find(colorId);
    return found == replacements->end() ? colorId : found->second;
}

} // namespace Vostra::LibOrvidQt::IO
