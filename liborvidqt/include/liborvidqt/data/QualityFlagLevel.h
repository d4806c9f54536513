#pragma once

#include <string>

namespace Vostra::LibOrvidQt::Data {

// The quality level a chamber's quality flag stands for in exported tables and reports:
// "Green" is "High", "Yellow" "Medium", "Red" "Low"; any other text (the comparison is exact
// and case-sensitive) is "error".
std::wstring qualityFlagLevel(const std::wstring& flag);

} // namespace Vostra::LibOrvidQt::Data
