#pragma once
// The XML forms of a reader archive, read from their wide text. Forms are property trees:
// attributes under "<xmlattr>", lists as repeated child elements. ExperimentForm, ScanningForm
// and ChamberForm come in two layouts: Version 2, channel numbers from 0, and Version 1 (the
// default), whose three-channel form numbers the channels 0, 2 and 4 ("Blue", "Green", "Red").

#include "liborvid/analysis/ChipType.h"
#include "liborvid/analysis/QualityReport.h"
#include "liborvidqt/data/Chamber.h"
#include "liborvidqt/data/ExperimentDetails.h"
#include "liborvidqt/data/vocabulary/ScanningParameters.h"
#include "liborvidqt/io/LegacyColorIds.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vostra::LibOrvidQt::IO {

// The highest channel number a form may name: the instrument has six channels.
constexpr std::size_t maximumFormChannel = 5;

// Version 1 with three fluorophores or channels.
bool isLegacyThreeChannelForm(std::uint32_t version, std::size_t count);
// Version 1 with six.
bool isLegacySixChannelForm(std::uint32_t version, std::size_t count);

struct FluorophoreDescription {
    std::wstring name;
    std::wstring targetId;
    std::wstring colorId;
    std::wstring colorName;
};

struct ExperimentFormContent {
    LibOrvid::Analysis::ChipType chipType = LibOrvid::Analysis::ChipType::Morvanth;
    std::wstring comments;
    std::map<std::size_t, FluorophoreDescription> fluorophores;
};

struct ExperimentDetailsContent {
    Data::ExperimentDetails details;
    // One list of chamber labels per pooling, in document order.
    std::vector<std::vector<std::wstring>> poolings;
    std::wstring regulatoryUid;
};

struct ChipPosition {
    std::uint64_t chipPositionNo = 0;
    std::uint64_t holderPositionNo = 0;
};

// RuntimeError "Unable to retrieve fluorophore data: <cause>" for a syntax error, a missing
// node or a channel number past maximumFormChannel; number conversions fail as FormNumbers.h says.
ExperimentFormContent readExperimentFormXml(const std::wstring& xml);
// The same with "Unable to retrieve exposure times: <cause>".
LibOrvid::ScanningParameters readScanningFormXml(const std::wstring& xml);
// The sample of each channel. RuntimeError "Unable to retrieve chamber data for: <cause>",
// "Unable to retrieve chamber data" without SampleID, "Invalid Type string: <text>".
Data::ChannelSamples readChamberFormXml(const std::wstring& xml);
// Of the ChamberForm: the comment (empty when absent) and the sample id (required).
std::wstring readChamberComment(const std::wstring& xml);
std::wstring readChamberSampleId(const std::wstring& xml);
// The general quality flag and the named flags (colour, score); parser errors propagate.
LibOrvid::Analysis::ChamberQuality readDisplayResultsXml(const std::wstring& xml);
// Never throws: a failure is logged as the warning "Unable to parse experiment details", and
// the values read before it stay.
ExperimentDetailsContent readExperimentDetailsXml(const std::wstring& xml);
// RuntimeError "Unable to retrieve chamber data for: <cause>"; number conversions unwrapped.
ChipPosition readChipDetailsXml(const std::wstring& xml);

} // namespace Vostra::LibOrvidQt::IO
