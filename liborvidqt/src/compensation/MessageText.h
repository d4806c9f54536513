#pragma once

#include <string>

namespace Vostra::LibOrvid::Impl {

// A UTF-8 text for an error message. Texts from outside (file names, the JSON library's quotes
// of its input) need not be valid UTF-8: bytes that are not show as '?' instead of making the
// conversion throw while an error is being reported.
std::wstring messageText(const std::string& text);

} // namespace Vostra::LibOrvid::Impl
