#pragma once
// Reader archives whose chambers carry generated channel images, so that a re-analysis has
// real chambers to find: the forms, results and display images of ZvxArchiveBuilder, the
// raw channel images of tools/chambergen, and the generator's configuration as the
// archive's "config.yaml".

#include "zvxsupport/ZvxArchiveBuilder.h"

#include "chambergen/ChamberGenerator.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Vostra::TestSupport::Zvx {

// The chamber's entries (addChamber) with its channel images "<chip>_<label>_<sample>_<k>.tif"
// (k = channel + 1) in the chamber folder, encoded as the generator writes them.
void addGeneratedChamber(ZvxArchiveBuilder& builder, const ChamberEntries& entries,
                         const ChamberGen::GeneratedChamber& chamber);

// ExperimentForm.xml and ScanningForm.xml for the spec's channels, "config.yaml" with the
// spec's configuration, and one chip "CHIP" (position 1) holding `chamberCount` generated
// chambers A1, B1, ... (labels A to H, then column 2, ...) with samples "S<n + 1>"; each chamber
// is generated from the spec with the seed spec.seed + n. The archive's droplets are a few
// made-up ones: the re-analysis replaces them. With `pictures`, each chamber's display images
// are its generated channel images in 8 bits, as an imported chamber shows them, in place of
// the builder's small grey squares.
ZvxArchiveBuilder generatedChamberArchive(const ChamberGen::ChamberSpec& spec, std::size_t chamberCount,
                                          bool pictures = false);

// The label of the n-th chamber of generatedChamberArchive.
std::string generatedChamberLabel(std::size_t n);

} // namespace Vostra::TestSupport::Zvx
