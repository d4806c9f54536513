#pragma once
// Reading the top-level entries of a reader archive, and its raw channel images.

#include "libelectronicrecords/RegulatoryData.h"
#include "liborvid/analysis/ChipAllChannels.h"
#include "liborvid/analysis/Config.h"
#include "liborvidqt/io/zvx/ZvxArchive.h"

#include <boost/optional.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Vostra::LibOrvidQt::IO {

// The widest and highest image an archive may hold; larger ones are refused from their header,
// before they are decoded.
constexpr int maximumArchiveImageSide = 20000;
// The most pixels an archived image may have: the analysis engine's own limit for a chamber
// image. Larger ones are refused from their header too.
constexpr std::int64_t maximumArchiveImagePixels = std::int64_t{1} << 26;

struct ExperimentFormSummary {
    bool isVersionOne = false;
    std::size_t fluorophoreCount = 0;
};

// The experiment form's version, read as the form readers read it ("01" and " 1" are version
// 1), and its Fluorophore count. std::runtime_error "Unable to find experiment form in
// <archive>" without "ExperimentForm.xml"; parser and version errors propagate.
ExperimentFormSummary readExperimentForm(ZvxArchive& archive);

// The first top-level entry ending with ".yaml", read by the configuration reader and named
// after the entry; none without one.
boost::optional<LibOrvid::Analysis::Config> readArchiveConfig(ZvxArchive& archive);

// "RegulatoryData.json" when present; RuntimeError "Unable to load zvx file" when it does not
// parse (the cause goes to the log).
boost::optional<LibElectronicRecords::RegulatoryData> readArchiveRegulatoryData(ZvxArchive& archive);

// The name a raw channel image is filed under: in a version-1 archive of three fluorophores
// the digit before ".tif" (1, 2, 3) becomes the current channel's (1, 3, 5).
std::wstring channelImageName(const QString& entryName, std::size_t fluorophoreCount, bool isVersionOne);

// The channel image in an entry's bytes, its dimensions checked from its header first: 8- or
// 16-bit grey levels (colour becomes grey) scaled by 1/65535. RuntimeError naming the entry for
// an image that is too large or does not decode, or whose samples are signed or floating-point.
// Thread-safe.
LibImageProcessing::Image decodeArchivedChannelImage(const QByteArray& bytes, const QString& entryName);

// Adds the image decoded from the entry and an independent copy of it (the working image) to
// `chip` under channelImageName, with "/" as the folder separator; the errors of
// ChipAllChannels::addChannelImage.
void addArchivedChannelImage(LibOrvid::Analysis::ChipAllChannels& chip, const QString& entryName,
                             LibImageProcessing::Image working, LibImageProcessing::Image raw,
                             std::size_t fluorophoreCount, bool isVersionOne);

// Reads, decodes and adds the entry: the two functions above.
void readArchivedChannelImage(ZvxArchive& archive, LibOrvid::Analysis::ChipAllChannels& chip, const QString& entryName,
                              std::size_t fluorophoreCount, bool isVersionOne);

} // namespace Vostra::LibOrvidQt::IO
