#include "ArchiveNameComponent.h"

#include "libutils/RuntimeError.h"

#include <algorithm>

namespace Vostra::LibOrvidQt::IO {

namespace {

constexpr std::size_t maximumComponentLength = 64;

bool isRefusedCharacter(wchar_t character)
{
    static const std::wstring reserved = L"\\/<>:\"|?*";
    return character < 0x20 || character == 0x7f || reserved.find(character) != std::wstring::npos;
}

} // namespace

void checkArchiveNameComponent(const std::wstring& text, const std::wstring& what, bool emptyAllowed)
{
    const bool refused = (text.empty() && !emptyAllowed) || text.size() > maximumComponentLength ||
                         text == L"." || text.find(L"..") != std::wstring::npos ||
                         std::any_of(text.begin(), text.end(), isRefusedCharacter);
    if (refused) {
        throw LibUtils::RuntimeError(what + L" \"" + text + L"\" cannot be used in an archive entry name");
    }
}

} // namespace Vostra::LibOrvidQt::IO
