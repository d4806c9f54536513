#pragma once
// The experiment-level records of the experiment file: scanning parameters, electronic
// records, zonings, populations, poolings, plot settings and exclusion polygons.

#include "liborvidqt/data/Experiment.h"

#include <QDataStream>

#include <boost/optional.hpp>

#include <cstdint>
#include <vector>

namespace Vostra::LibOrvidQt::IO {

using ExclusionPolygons = std::vector<std::vector<LibUtils::Polygon>>;

void writeScanningParameters(QDataStream& stream, const LibOrvid::ScanningParameters& parameters);
LibOrvid::ScanningParameters readScanningParameters(QDataStream& stream);

// The flag, then the records' JSON text when there are records.
void writeRegulatoryData(QDataStream& stream, const boost::optional<LibElectronicRecords::RegulatoryData>& records);
// Nothing is read below format 23. RuntimeError with the parser's message for records the
// parser refuses.
boost::optional<LibElectronicRecords::RegulatoryData> readRegulatoryData(QDataStream& stream, std::uint64_t version);

// A type tag, then the zoning. Undefined polygon zones are written with empty polygons.
void writeZoningRecord(QDataStream& stream, const Zoning::Zoning& zoning);
// RuntimeError "Unable to parse <tag>" for an unknown tag, "Unable to load thredholds
// properly" for a chamber whose thresholds are not those of the zoning's channels, and for
// zones on channels the zoning does not have.
Zoning::Zoning readZoningRecord(QDataStream& stream);
// Formats below 20: a zoning over exactly the channels {0, 1, 2} moves to {0, 2, 4}.
void upgradeLegacyZoning(Zoning::Zoning& zoning, std::uint64_t version);

void writePopulations(QDataStream& stream, const Data::Experiment& experiment);
void readPopulationRecord(QDataStream& stream, std::uint64_t version, Population::Population& population);

void writePoolings(QDataStream& stream, const Data::Experiment& experiment);
// Format 19 and later. RuntimeError for a pooling of chambers the experiment cannot pool.
void readPoolings(QDataStream& stream, Data::Experiment& experiment);

void writePlotSets(QDataStream& stream, const Data::PlotSets& plotSets);
// The default plot sets below format 21, or when one of the lists has no page.
Data::PlotSets readPlotSetsRecord(QDataStream& stream, std::uint64_t version, const Data::Experiment& experiment);

void writeExclusionPolygons(QDataStream& stream, const ExclusionPolygons& polygons);
ExclusionPolygons readExclusionPolygons(QDataStream& stream);

} // namespace Vostra::LibOrvidQt::IO
