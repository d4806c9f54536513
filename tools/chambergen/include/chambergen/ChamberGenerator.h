#pragma once
// Synthetic chamber images for tests and benchmarks.
//
//   ChamberSpec spec = fullSizeChamber(3);      // Morvanth v2 at 6.75 um/px, ~20000 droplets
//   ChamberSpec spec = smallChamber(1);         // the same chip at 40 um/px, ~450 droplets
//   spec.saturatedDroplets = 5;                 // optional defects
//   GeneratedChamber chamber = generateChamber(spec);
//   Config config = configFor(spec);            // chip, resolution, diameter, channels, reference 0
//   auto files = writeChamber(chamber, folder); // <stem>_<chamber>_<k>.tif (k = channel + 1) and
//                                               // <stem>_<chamber>_truth.json and config.yaml
//                                               // (configFor) beside them
//   ChipAllChannels chip = chipOf(chamber);     // the same images in memory, no files
//
// The chamber of the chosen chip type and mask version is drawn from the analysis's own
// chip masks, turned (and mirrored) as the chamber location expects, at `chamberOffset`
// in a larger field. Droplets settle in a jittered hexagonal lattice with vacancies,
// gaps and a small spread of diameters, each negative or positive per channel; the images
// get background, vignetting, optical blur and shot noise, and optionally saturated
// droplets, dust and coalesced droplets. Everything is drawn from `seed`: the same spec
// gives the same images. Coordinates are full-field pixels, x the column, y the row.

#include "imageprocessing/Image.h"
#include "liborvid/analysis/ChipAllChannels.h"
#include "liborvid/analysis/ChipType.h"
#include "liborvid/analysis/Config.h"
#include "libutils/Point.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Vostra::ChamberGen {

// Grey levels (16-bit scale) of a droplet's centre above the oil.
struct ChannelSpec {
    double negativeLevel = 12000.0;
    double positiveLevel = 32000.0;
    double positiveFraction = 0.1; // chance that a droplet is positive in this channel
};

struct ChamberSpec {
    LibOrvid::Analysis::ChipType chipType = LibOrvid::Analysis::ChipType::Morvanth;
    std::uint64_t chipVersion = 2;
    double resolution = 6.75;     // micrometres per pixel
    double dropDiameter = 126.0;  // micrometres
    double diameterSpread = 0.02; // relative standard deviation of the diameters
    std::wstring chamberName = L"A1";
    std::string stem = "gen"; // file names start with it
    LibUtils::SizePoint chamberOffset{137, 91};
    LibUtils::SizePoint fieldMargin{150, 150}; // field beyond the chamber at the right and bottom
    std::vector<ChannelSpec> channels{ChannelSpec{}};

    // Packing.
    double latticeGap = 0.01;       // spacing between centres = (1 + gap) x diameter
    double positionJitter = 0.03;   // standard deviation of the centres, in diameters
    double vacancyFraction = 0.005; // droplets missing at random sites
    std::size_t gaps = 2;           // empty holes in the packing
    double gapRadius = 2.5;         // in diameters

    // Optics, in grey levels.
    double background = 900.0; // outside the chamber
    double oilLevel = 1800.0;  // inside the chamber, between droplets
    double vignetting = 0.12;  // relative darkening at the field corners
    double blurSigma = 0.8;    // optical blur, pixels
    double gain = 0.25;        // shot noise variance per grey level
    double readNoise = 15.0;   // standard deviation

    // Defects.
    std::size_t saturatedDroplets = 0; // droplets brighter than the full scale in every channel
    std::size_t dustArtefacts = 0;     // bright irregular specks of 0.5 to 2.5 diameters
    std::size_t coalescedDroplets = 0; // pairs of neighbours merged into one elongated droplet

    std::uint64_t seed = 1;
};

struct TruthDroplet {
    double x = 0.0;
    double y = 0.0;
    double diameter = 0.0;      // pixels; the longer axis for a coalesced droplet
    std::vector<bool> positive; // per channel
    bool saturated = false;
    bool coalesced = false;
};

struct TruthArtefact {
    double x = 0.0;
    double y = 0.0;
    double radius = 0.0; // pixels
};

struct ChamberTruth {
    LibUtils::SizePoint fieldSize;
    LibUtils::SizePoint chamberTopLeft; // corner of the chamber in the field
    LibUtils::SizePoint chamberSize;    // width and height after the turn
    std::vector<TruthDroplet> droplets; // every droplet, coalesced and saturated ones included
    std::vector<TruthArtefact> artefacts;
    // Per channel: positives among the droplets that are neither coalesced nor saturated.
    std::vector<std::size_t> positives;
    // Droplets that are neither coalesced nor saturated.
    std::size_t ordinaryDroplets() const;
};

struct GeneratedChamber {
    ChamberSpec spec;
    std::vector<cv::Mat> images; // 16-bit grey, one per channel
    ChamberTruth truth;
};

// Morvanth v2 at 6.75 um/px with 126 um droplets: about 20000 droplets.
ChamberSpec fullSizeChamber(std::size_t channels = 3);
// The same chip at 40 um/px with droplets scaled to the same pixel size (about 18.7 px):
// a 523 x 347 chamber of about 450 droplets, for quick tests.
ChamberSpec smallChamber(std::size_t channels = 1);
// Up to six channels of distinct levels and positive fractions; channel 0, the reference
// of configFor, has few positives.
std::vector<ChannelSpec> defaultChannels(std::size_t count);

GeneratedChamber generateChamber(const ChamberSpec& spec);

// The analysis configuration that fits the spec: chip type and version, resolution,
// droplet diameter, one channel entry per image, reference channel 0; other keys default.
LibOrvid::Analysis::Config configFor(const ChamberSpec& spec);

// The channel images as analysis images (floats, 1.0 the 16-bit full scale).
std::vector<LibImageProcessing::Image> analysisImages(const GeneratedChamber& chamber);

// The chamber input of the analysis, named as if read from writeChamber's files.
LibOrvid::Analysis::ChipAllChannels chipOf(const GeneratedChamber& chamber);

// Writes <stem>_<chamber>_<k>.tif for every channel (k = channel + 1), the truth file and
// "config.yaml" holding configFor(spec); returns the image paths in channel order. The
// folder must exist.
std::vector<std::filesystem::path> writeChamber(const GeneratedChamber& chamber, const std::filesystem::path& folder);
std::filesystem::path truthPath(const ChamberSpec& spec, const std::filesystem::path& folder);
std::filesystem::path imagePath(const ChamberSpec& spec, const std::filesystem::path& folder, std::size_t channel);

// The truth as JSON, and back.
std::string truthToJson(const ChamberTruth& truth);
ChamberTruth truthFromJson(const std::string& json);

} // namespace Vostra::ChamberGen
