#pragma once

namespace Vostra::LibOrvidQt::IO {

// The names of the two zoning kinds, as the zoning files and the experiment file store them.
constexpr const char* thresholdZoningKindName = "PosNegThreshold";
constexpr const char* polygonZoningKindName = "Polygons";

} // namespace Vostra::LibOrvidQt::IO
