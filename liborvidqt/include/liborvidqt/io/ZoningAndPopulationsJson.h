#pragma once
// The zoning and populations file (.zva): one chamber's zoning with the population list, as
// JSON text. A zoning read from it has one chamber.

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/data/ZoningAndPopulations.h"

#include <boost/optional.hpp>

#include <cstddef>
#include <string>

namespace Vostra::LibOrvidQt::IO {

// The most channels a zoning file may name (2^n threshold zones stay countable).
constexpr std::size_t maximumZoningFileChannels = 6;

// The whole UTF-8 text of a zoning file; empty unless it is a complete and consistent document
// (see maximumJsonTextSize for the longest text taken). Throws nothing; the message of a JSON
// syntax or type error goes to the log as a warning, and the caller reports an invalid file.
boost::optional<ZoningAndPopulations> readZoningAndPopulationsJson(const std::string& text);

// The document for the thresholds or polygons of `chamber`, with four spaces of indentation
// and no line break after it. Every polygon zone must be defined (an applied zoning's are). A
// chamber the zoning lacks (an experiment without chambers) gives thresholds of 0 and polygons
// without vertices.
std::string writeZoningAndPopulationsJson(const ZoningAndPopulations& value, const LibOrvid::Index& chamber);

} // namespace Vostra::LibOrvidQt::IO
