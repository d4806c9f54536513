#pragma once

#include <string>

namespace Vostra::LibOrvidQt::IO {

// The colour ids of the three-channel instrument, as older experiment files and reader forms
// carry them, given as the program's colours; any other text unchanged.
std::wstring legacyColorId(const std::wstring& colorId);

} // namespace Vostra::LibOrvidQt::IO
