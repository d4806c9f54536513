#pragma once

#include <string>

namespace Vostra::LibUtils {

// Wide text to UTF-8; throws std::range_error when the text cannot be converted.
std::string wideToUtf8(const std::wstring& text);
// UTF-8 to wide text; throws std::range_error on malformed bytes.
std::wstring utf8ToWide(const std::string& text);

} // namespace Vostra::LibUtils
