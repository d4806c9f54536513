#pragma once
// The experiment as the acquisition software sees it before acquisition: the model of an
// experiment template.

#include "liborvid/analysis/QualityReport.h"
#include "liborvid/analysis/TextFile.h"
#include "liborvidqt/data/ChannelSample.h"
#include "liborvidqt/data/RegulatoryDataHolder.h"
#include "liborvidqt/data/SaveState.h"
#include "liborvidqt/pooling/PoolingManager.h"
#include "libutils/Pimpl.h"
#include "libutils/VostraVersion.h"

#include <QImage>

#include <boost/optional.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vostra::LibOrvidQt::ReaderExperiment {

// The key of a template chamber: holder, chip and chamber position.
struct FullChamberCoord {
    std::size_t holder = 0;
    std::size_t chip = 0;
    std::size_t chamber = 0;

    bool operator==(const FullChamberCoord& other) const
    {
        return holder == other.holder && chip == other.chip && chamber == other.chamber;
    }
    bool operator!=(const FullChamberCoord& other) const { return !(*this == other); }
};

// The analysis result of a reader chamber; nothing in this model fills it.
struct ChamberResult {
    LibOrvid::Analysis::ChamberQuality quality;
    // One analysis image per used channel, in channel order.
    std::vector<QImage> images;
    // The encoded image files.
    std::vector<std::vector<std::uint8_t>> rawImageFiles;
    std::string analysisResultsJson;
    std::string analysisResultsXml;
};

struct ReaderChamber {
    std::wstring sampleId;
    std::wstring comment;
    std::wstring timestamp;
    boost::optional<ChamberResult> result;
    // Channel number -> the chamber form's SampleType, StandardConcentration, DilutionFactor.
    std::map<std::size_t, Data::ChannelSample> channelForms;
    bool enabled = true;
};

struct ReaderChannel {
    std::wstring fluorophore;
    std::wstring target;
    bool used = false;
};

struct SoftwareDetails {
    LibUtils::VostraVersion softwareVersion{0, 0, 0, 3};
    std::wstring softwareCommercialName;
    std::wstring serialNumber;
    std::wstring scannerResolution;
    std::wstring userName;
};

// A file handed on with the template: its entry name and text.
using StoredFile = LibOrvid::TextFile;

namespace Impl {
struct Experiment;
}

class Experiment : public PoolingManager<FullChamberCoord>,
                   private etl::utils::pimpl<Impl::Experiment>,
                   public Data::RegulatoryDataHolder,
                   public SaveState {
public:
    // One holder of three chips of chambersPerChip() chambers each; every channel of the
    // channel table gets 100 ms of exposure and keeps its record of `channels`, or an unused
    // empty record.
    Experiment(int chipType, std::map<std::size_t, ReaderChannel> channels, float zValue,
               const boost::optional<LibElectronicRecords::RegulatoryData>& records = boost::none);
    ~Experiment() override;
    Experiment(Experiment&&) noexcept;
    Experiment& operator=(Experiment&&) = delete;

    // Records "Create the new pooling id <n> with the following chambers: <labels>" before
    // the pooling is made, with the rules of PoolingManager; `keys` not empty (contract).
    PoolingIndex createPooling(std::vector<FullChamberCoord> keys) override;
    // Records "Remove the pooling id <n>", then removes it.
    void removePooling(PoolingIndex index) override;

    std::size_t holderCount() const;
    // 16, or 4 for chip type 0.
    std::size_t chambersPerChip() const;
    bool hasSixteenChamberChips() const { return chambersPerChip() == 16; }
    int chipType() const;
    float zValue() const;
    bool isOfficialTemplate() const;

    const std::wstring& experimentId() const;
    const std::wstring& comments() const;
    const boost::optional<std::wstring>& timestamp() const;
    const SoftwareDetails& softwareDetails() const;
    const std::wstring& scannerType() const;
    const std::wstring& mixName() const;
    const std::wstring& templateName() const;
    const std::wstring& kitName() const;
    const std::wstring& chipHolderId() const;
    std::wstring regulatoryUid() const;

    const boost::optional<StoredFile>& compensationFile() const;
    const boost::optional<StoredFile>& configurationFile() const;
    const boost::optional<StoredFile>& plotSettingsFile() const;
    const boost::optional<StoredFile>& analysisFile() const;

    // Holder below holderCount() and chip below 3 (contract).
    const std::wstring& chipId(std::size_t holder, std::size_t chip) const;
    // The chamber at a coordinate inside the holders (contract).
    const ReaderChamber& chamber(const FullChamberCoord& coord) const;
    const std::wstring& chamberComment(const FullChamberCoord& coord) const;
    const std::wstring& chamberTimestamp(const FullChamberCoord& coord) const;
    bool isChamberEnabled(const FullChamberCoord& coord) const;
    const boost::optional<ChamberResult>& chamberResult(const FullChamberCoord& coord) const;
    // The chamber's form of a channel that hasChannel (contract).
    const Data::ChannelSample& chamberChannelForm(const FullChamberCoord& coord, std::size_t channel) const;

    // The channel has a channel record and an exposure time.
    bool hasChannel(std::size_t channel) const;
    // The channels whose record is marked used, ascending.
    std::vector<std::size_t> usedChannels() const;
    // For a channel that hasChannel (contract).
    const std::wstring& fluorophoreOfChannel(std::size_t channel) const;
    const std::wstring& targetOfChannel(std::size_t channel) const;
    std::uint64_t exposureTimeOfChannel(std::size_t channel) const;
    const std::wstring& colorIdOfChannel(std::size_t channel) const;
    const std::wstring& colorNameOfChannel(std::size_t channel) const;

    // Sets the details written to the template; the timestamp becomes present.
    void setDetails(std::wstring experimentId, std::wstring timestamp, std::wstring scannerType, std::wstring mixName,
                    std::wstring templateName, bool isOfficialTemplate, std::wstring kitName,
                    std::wstring chipHolderId);
    void setComments(std::wstring comments);
    void setSoftwareDetails(SoftwareDetails details);
    // Holder below holderCount() and chip below 3 (contract).
    void setChipId(std::size_t holder, std::size_t chip, std::wstring chipId);
    // Replaces the chamber at a coordinate inside the holders (contract).
    void setChamber(const FullChamberCoord& coord, ReaderChamber chamber);
    // Records "Set <colour name> channel exposure time to <ms> ms", then sets it; the template
    // is no longer official and is modified. `channel` must satisfy hasChannel (contract).
    void setExposureTime(std::size_t channel, std::uint64_t milliseconds);
    // Records "Remove holder <index>", then removes the holder (below holderCount: contract).
    void removeHolder(std::size_t index);
    // Replace a stored file (none removes it); the template is no longer official and is
    // modified.
    void setCompensationFile(boost::optional<StoredFile> file);
    void setConfigurationFile(boost::optional<StoredFile> file);
    void setPlotSettingsFile(boost::optional<StoredFile> file);
    void setAnalysisFile(boost::optional<StoredFile> file);

private:
    Impl::Experiment& impl();
    const Impl::Experiment& impl() const;
    void replaceStoredFile(boost::optional<StoredFile>& target, boost::optional<StoredFile> file);
};

// The label of a template chamber: a capital letter and a column number, for instance A1.
// With c chambers per chip and a = c / 2 on 16-chamber chips (a = c otherwise), the letter is
// 'A' + chamber mod a; the column is (chamber + c (3 holder + chip)) div a + 1 on 16-chamber
// chips and 3 holder + chip + 1 otherwise.
std::wstring chamberLabel(const FullChamberCoord& coord, const Experiment& experiment);

// The 1-based position of a chamber over the whole experiment: chamber + c (3 holder + chip) + 1.
std::size_t chamberNumber(const FullChamberCoord& coord, const Experiment& experiment);

} // namespace Vostra::LibOrvidQt::ReaderExperiment
