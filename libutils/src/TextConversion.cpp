#include "libutils/TextConversion.h"

#include <codecvt>
#include <locale>
#include <stdexcept>

namespace Vostra::LibUtils {

namespace {
// std::wstring_convert keeps conversion state: one converter per thread.
using Converter = std::wstring_convert<std::codecvt_utf8<wchar_t>>;
Converter& converter()
{
    thread_local Converter instance;
    return instance;
}
} // namespace

std::string wideToUtf8(const std::wstring& text)
{
    return converter().to_bytes(text);
}

std::wstring utf8ToWide(const std::string& text)
{
    auto& instance = converter();
    std::wstring result = instance.from_bytes(text);
    // A sequence cut short at the end is silently dropped by the facet: refuse it too.
    if (instance.converted() != text.size()) {
        throw std::range_error("wstring_convert::from_bytes");
    }
    return result;
}

} // namespace Vostra::LibUtils
