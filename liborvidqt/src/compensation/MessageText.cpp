/*
 * Widens message text, falling back to plain ASCII when it is not valid UTF-8.
 */
#include "compensation/MessageText.h"

#include "libutils/TextConversion.h"

#include <stdexcept>

namespace Vostra::LibOrvid::Impl {

std::wstring messageText(const std::string& text)
{
    try {
        return LibUtils::utf8ToWide(text);
    } catch (const std::range_error&) {
        std::wstring ascii;
        ascii.reserve(text.size());
        // One invalid byte sends the whole text here, so valid non-ASCII characters turn into '?'
        // too, one per byte.
        for (const char c : text) {
            ascii.push_back(static_cast<unsigned char>(c) < 0x80 ? static_cast<wchar_t>(c) : L'?');
        }
        return ascii;
    }
}

} // namespace Vostra::LibOrvid::Impl
