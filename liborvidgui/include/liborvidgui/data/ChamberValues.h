#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace Vostra::LibOrvidQt::Data {

class Experiment;

// Each chamber's table position (group number, rank within the group) by the chamber's full
// id; when chambers share a full id, the later chamber's position stays.
std::map<std::wstring, std::pair<std::uint64_t, std::uint64_t>> chamberValuesByFullId(const Experiment& experiment);

} // namespace Vostra::LibOrvidQt::Data
