#pragma once
// The chamber folders of a reader archive: <chip>\<label>_<sample>\ with ChamberForm.xml,
// AnalysisResults.xml, AnalysisResults.json (droplets and artefacts) and one PNG per channel,
// read into the chambers of an experiment.

#include "liborvidqt/data/Chamber.h"
#include "liborvidqt/data/Experiment.h"
#include "liborvidqt/io/zvx/ZvxArchive.h"
#include "liborvidqt/io/zvx/ZvxArchiveReaders.h"

#include <QImage>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vostra::LibOrvidQt::IO {

// Adds one chamber per entry ending with "AnalysisResults.json", in chip-position order. The
// archive is read on the calling thread; the chambers are parsed and their images decoded on
// Qt's global thread pool. Before any image is decoded, the headers of all display images are
// read: RuntimeError "Archive images too large: <entry>" at the first image that takes the
// archive's decoded images past the budget of what real archives keep (1.126 GB, or 20 bytes
// for each byte of a larger archive, at most 2.8 GB). Every other fault ends the call with the
// exception the first faulty chamber meets, as if the chambers were read one after the other
// (the experiment then holds some of the chambers before it, and the import discards it); the
// faults of a chamber's forms and results are RuntimeErrors that name the entry.
void readAnalysisResults(ZvxArchive& archive, Data::Experiment& experiment, const QString& archivePath,
                         const Data::ExperimentDetails& details, const ExperimentFormSummary& form);

// Stable sort by the chip position number of each name's chip folder.
QStringList sortChamberEntriesByChipPosition(ZvxArchive& archive, const QStringList& names);

// The chamber form's samples, which must name exactly the experiment's channels: RuntimeError
// "Chamber datas incompatible with experiment: <form text>" otherwise.
Data::ChannelSamples checkChamberForm(const std::wstring& xml, const Data::Experiment& experiment);

// The image number n of each channel's "_<n>.png" and "_<n>.tif": the channel + 1, or in a
// version-1 form of three fluorophores (channels 0, 2, 4) the channel / 2 + 1.
std::vector<std::size_t> chamberImageNumbers(const std::vector<std::size_t>& channelIds,
                                             const ExperimentFormSummary& form);

// The chamber's images, one per image number (n of "<chip>_<folder>_<n>.png", direct children
// of the folder only), in the order given: a missing image leaves a null image in its place
// when a later one exists, and is left out at the end; an entry that does not decode gives a
// null image. RuntimeError naming the entry for an image larger than maximumArchiveImageSide.
std::vector<QImage> readChamberPngImages(ZvxArchive& archive, const QString& chipId, const QString& folderName,
                                         const std::vector<std::size_t>& imageNumbers);

// "AnalysisResults.json" parsed once: nlohmann's parse error for a text that is no JSON.
nlohmann::json parseAnalysisResults(const QByteArray& text);
// From the parsed document; the text overloads parse it first. A missing member, a member of
// the wrong kind, negative coordinates or fluorescence, positions outside 32 bits and a
// negative version fail.
Data::ArtifactPositions readDropletArtifacts(const nlohmann::json& document);
std::vector<LibOrvid::Droplet> readDropletData(const nlohmann::json& document);
Data::ArtifactPositions readDropletArtifacts(const std::string& text);
std::vector<LibOrvid::Droplet> readDropletData(const std::string& text);
struct ChamberDropletData {
    Data::ArtifactPositions artifacts;
    std::vector<LibOrvid::Droplet> droplets;
};
// The artefacts and the droplets of "AnalysisResults.json", with the results and failures of
// readDropletArtifacts and then readDropletData of the parsed text. A text of the usual form
// is read in one pass without building its document.
ChamberDropletData readChamberDropletData(const QByteArray& text);
// One "fluo" value: null gives no fluorescence; in version 1 an object of exactly three
// members has its channel numbers doubled.
LibOrvid::FluorescenceMap readFluorescence(const nlohmann::json& fluo, std::int64_t version);

} // namespace Vostra::LibOrvidQt::IO
