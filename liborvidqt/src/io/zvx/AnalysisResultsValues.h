#pragma once
// The values of "AnalysisResults.json" as a chamber takes them, shared by the reader of the
// parsed document and the one-pass reader, so that both convert and refuse alike. Each
// function converts its arguments in the order they are given.

#include "liborvidqt/data/Chamber.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace Vostra::LibOrvidQt::IO::AnalysisResultsValues {

// An integer that must not be negative (RuntimeError "Invalid analysis results: ..."
// otherwise); `name` is "artifact x" or "artifact y".
std::uint32_t artifactCoordinate(const nlohmann::json& value, const char* name);
Data::ArtifactPositions::value_type artifactPosition(const nlohmann::json& x, const nlohmann::json& y);
// A 32-bit signed integer, fractions cut toward zero; `name` is "droplet x" or "droplet y".
std::int32_t dropletCoordinate(const nlohmann::json& value, const char* name);
LibUtils::Point<std::int32_t, 2> dropletPosition(const nlohmann::json& x, const nlohmann::json& y);
// The version of the droplet data: 1 without one; a negative one is refused when there are
// droplets.
std::int64_t dropletDataVersion(const nlohmann::json* version, bool hasDroplets);
// In version 1 the channels of a "fluo" object of exactly three members are doubled.
bool renumbersChannels(std::int64_t version, std::size_t memberCount);
// The channel of a "fluo" key: its leading decimal digits, at most 2^32 - 1.
std::size_t fluorescenceChannel(const std::string& key);
// A "fluo" value: an unsigned integer, fractions cut toward zero, at most largestFluorescence.
std::uint64_t fluorescenceValue(const nlohmann::json& value);
// One "fluo" member, converted key first; a later value of the channel wins.
void addFluorescence(LibOrvid::FluorescenceMap& fluorescence, const std::string& key,
                     const nlohmann::json& value, bool renumber);

} // namespace Vostra::LibOrvidQt::IO::AnalysisResultsValues
