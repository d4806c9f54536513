#pragma once
// Data-model chambers made of generated chamber images, for benchmarks and galleries that
// want real-looking pictures with droplets where the pictures show them.

#include "chambergen/ChamberGenerator.h"
#include "liborvidqt/data/Experiment.h"

#include <cstddef>
#include <string>

namespace Vostra::TestSupport {

// Chamber "C1-A<number + 1>", sample "S<number + 1>", at position `number`: the generated
// images as 8-bit grey pictures, one droplet at each ordinary droplet of the truth (its
// rounded centre; 8000 in a channel where it is positive, 1000 where not, give or take 100),
// and an artefact at each dust speck's centre.
LibOrvidQt::Data::Chamber chamberOf(const ChamberGen::GeneratedChamber& generated, std::size_t number);

// An experiment `name` over the channels 0 .. n - 1 of the generated images, with the
// analysis configuration that fits the generated chip, holding `chambers` copies of the
// chamber, and threshold zoning at 4000 in every channel. Not modified.
LibOrvidQt::Data::Experiment generatedExperiment(const ChamberGen::GeneratedChamber& generated, std::size_t chambers,
                                                 const std::wstring& name);

} // namespace Vostra::TestSupport
