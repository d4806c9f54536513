#pragma once
// The demonstration experiment: generated chambers in a reader archive, imported and
// re-analysed as the application does it.
//
//   auto spec = withDemoChannels(ChamberGen::fullSizeChamber(3));
//   auto content = demoExperiment(spec, 4);   // RegulatoryDataService handles set up first

#include "chambergen/ChamberGenerator.h"
#include "liborvidqt/data/Experiment.h"

#include <cstddef>

namespace Vostra::DemoExperiment {

// The chamber with the generator's first three channels, positive in about 5 %, 20 % and 45 % of
// the droplets, and a seed of its own.
ChamberGen::ChamberSpec withDemoChannels(ChamberGen::ChamberSpec chamber);

// `chamberCount` chambers generated from `spec` into a reader archive with their display
// pictures (generatedChamberArchive), imported, and re-analysed with configFor(spec). The
// droplets are those the analysis finds; since the re-analysis keeps the zoning of the
// imported archive, whose droplets are made up, the experiment then takes the automatic
// thresholds of the droplets found, as an imported experiment takes those of its own.
// std::runtime_error when the archive cannot be written or the analysis fails.
LibOrvidQt::Data::ExperimentContent demoExperiment(const ChamberGen::ChamberSpec& spec, std::size_t chamberCount);

} // namespace Vostra::DemoExperiment
