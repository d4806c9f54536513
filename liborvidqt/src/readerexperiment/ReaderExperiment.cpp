/*
 * Keeps the state of a reader run behind a pimpl: holders of three chips, the chambers of each
 * chip, settings per channel and optional attached files. The constructor creates the first holder
 * and fills both channel maps for the known colours, which later channel lookups rely on.
 * Coordinates and channel numbers are checked by contract before they are used as an index.
 * Changes to exposure times, holders and poolings go to the audit trail before the data is
 * touched. The two free functions turn chamber coordinates into labels and running numbers.
 */
#include "liborvidqt/readerexperiment/ReaderExperiment.h"

#include "liborvidqt/data/Channels.h"
#include "libutils/Contract.h"

#include <array>
#include <limits>

namespace Vostra::LibOrvidQt::ReaderExperiment {

namespace {

constexpr std::size_t chipsPerHolder = 3;
constexpr std::uint64_t defaultExposureTime = 100;

} // namespace

namespace Impl {

struct ReaderChip {
    std::wstring chipId;
    std::vector<ReaderChamber> chambers;
};

struct ReaderHolder {
    std::array<ReaderChip, chipsPerHolder> chips;
};

// The maps exposureTimes and channels share the same keys, the channel numbers of
// channelColorIds(). Code that adds a channel to one map must add it to the other.
struct Experiment {
    std::vector<ReaderHolder> holders;
    int chipType = 0;
    std::map<std::size_t, std::uint64_t> exposureTimes;
    std::map<std::size_t, ReaderChannel> channels;
    float zValue = 0.0F;
    std::wstring experimentId;
    std::wstring comments;
    boost::optional<std::wstring> timestamp;
    SoftwareDetails softwareDetails;
    std::wstring scannerType;
    std::wstring mixName;
    std::wstring templateName;
    bool isOfficialTemplate = false;
    std::wstring kitName;
    std::wstring chipHolderId;
    std::wstring regulatoryUid;
    boost::optional<StoredFile> compensationFile;
    boost::optional<StoredFile> configurationFile;
    boost::optional<StoredFile> plotSettingsFile;
    boost::optional<StoredFile> analysisFile;

    // Type 0 means 4 chambers per chip, and any other type means 16.
    std::size_t chambersPerChip() const { return chipType != 0 ? 16 : 4; }

    // Both the getters and setChamber() reach a chamber through this lookup, so its contracts
    // guard reads and writes alike.
    const ReaderChamber& chamber(const FullChamberCoord& coord) const
    {
        VEXOR_EXPECTS(coord.holder < holders.size());
        VEXOR_EXPECTS(coord.chip < chipsPerHolder);
        const auto& chambers = holders[coord.holder].chips[coord.chip].chambers;
        // Checked last, because holder and chip must be in range before the chamber list can be
        // reached.
        VEXOR_EXPECTS(coord.chamber < chambers.size());
        return chambers[coord.chamber];
    }

    // Requires the number in both maps, the same condition as hasChannel(), although only the
    // channel entry is returned.
    const ReaderChannel& channel(std::size_t number) const
    {
        VEXOR_EXPECTS(channels.count(number) != 0 && exposureTimes.count(number) != 0);
        return channels.at(number);
    }
};

// Prepares one chamber as a pattern and copies it into each place of the three chips, so new
// chambers start out identical.
ReaderHolder newHolder(std::size_t chambersPerChip)
{
    ReaderChamber chamber;
    for (const auto& colour : channelColorIds()) {
        // An empty sample per known colour lets chamberChannelForm() find an entry before any
        // results have been stored.
        chamber.channelForms.emplace(colour.first, Data::ChannelSample{});
    }
    ReaderHolder holder;
    for (auto& chip : holder.chips) {
        chip.chambers.assign(chambersPerChip, chamber);
    }
    return holder;
}

} // namespace Impl

// Builds an experiment with one empty holder. Known colours missing from the given map get a
// default ReaderChannel, and given channels with an unknown number are dropped.
Experiment::Experiment(int chipType, std::map<std::size_t, ReaderChannel> channels, float zValue,
                       const boost::optional<LibElectronicRecords::RegulatoryData>& records)
    : Data::RegulatoryDataHolder(records)
{
    auto& data = impl();
    data.chipType = chipType;
    data.zValue = zValue;
    // chipType must already be set here, because chambersPerChip() derives the size of the new
    // chips from it.
    data.holders.push_back(Impl::newHolder(data.chambersPerChip()));
    for (const auto& colour : channelColorIds()) {
        data.exposureTimes[colour.first] = defaultExposureTime;
        const auto given = channels.find(colour.first);
        // The map was passed by value, so its entries can be moved out without touching the
        // caller's copy.
        data.channels[colour.first] = given != channels.end() ? std::move(given->second) : ReaderChannel{};
    }
    // Holds because the loop adds exactly one exposure time for each colour key to a map that
    // starts empty.
    VEXOR_ENSURES(data.exposureTimes.size() == channelColorIds().size());
}

// Defined here because Impl::Experiment is a complete type only in this source file, and
// destroying or moving the pimpl needs that.
Experiment::~Experiment() = default;
Experiment::Experiment(Experiment&&) noexcept = default;

// The cast picks the pimpl base class, whose dereference operator gives access to the hidden data.
Impl::Experiment& Experiment::impl()
{
    return *static_cast<etl::utils::pimpl<Impl::Experiment>&>(*this);
}

const Impl::Experiment& Experiment::impl() const
{
    return *static_cast<const etl::utils::pimpl<Impl::Experiment>&>(*this);
}

// Pools chambers under a new index. The list must not be empty, and repeated coordinates are
// dropped before the check whether the rest can be pooled.
PoolingIndex Experiment::createPooling(std::vector<FullChamberCoord> keys)
{
    VEXOR_EXPECTS(!keys.empty());
    keys = withoutRepeats(std::move(keys));
    VEXOR_EXPECTS(canPoolTogether(keys));
    std::wstring labels;
    for (const auto& key : keys) {
        // The separator is left out before the first label, giving for example "A1, B1".
        labels += (labels.empty() ? L"" : L", ") + chamberLabel(key, *this);
    }
    // poolingCount() is read before the pooling is added, so with two existing poolings the entry
    // names id 2. The labels must also be complete before keys is moved away below.
    addAuditTrailEntry(L"Create the new pooling id " + std::to_wstring(poolingCount()) +
                       L" with the following chambers: " + labels);
    // The base class name is needed: an unqualified call would find this method again and recurse.
    return PoolingManager::createPooling(std::move(keys));
}

// The index is checked before the audit entry is written, so a bad index leaves no trace of a
// removal.
void Experiment::removePooling(PoolingIndex index)
{
    VEXOR_EXPECTS(index < poolingCount());
    addAuditTrailEntry(L"Remove the pooling id " + std::to_wstring(index));
    PoolingManager::removePooling(index);
}

std::size_t Experiment::holderCount() const
{
    return impl().holders.size();
}

std::size_t Experiment::chambersPerChip() const
{
    return impl().chambersPerChip();
}

int Experiment::chipType() const
{
    return impl().chipType;
}

float Experiment::zValue() const
{
    return impl().zValue;
}

bool Experiment::isOfficialTemplate() const
{
    return impl().isOfficialTemplate;
}

const std::wstring& Experiment::experimentId() const
{
    return impl().experimentId;
}

const std::wstring& Experiment::comments() const
{
    return impl().comments;
}

const boost::optional<std::wstring>& Experiment::timestamp() const
{
    return impl().timestamp;
}

const SoftwareDetails& Experiment::softwareDetails() const
{
    return impl().softwareDetails;
}

const std::wstring& Experiment::scannerType() const
{
    return impl().scannerType;
}

const std::wstring& Experiment::mixName() const
{
    return impl().mixName;
}

const std::wstring& Experiment::templateName() const
{
    return impl().templateName;
}

const std::wstring& Experiment::kitName() const
{
    return impl().kitName;
}

const std::wstring& Experiment::chipHolderId() const
{
    return impl().chipHolderId;
}

std::wstring Experiment::regulatoryUid() const
{
    return impl().regulatoryUid;
}

const boost::optional<StoredFile>& Experiment::compensationFile() const
{
    return impl().compensationFile;
}

const boost::optional<StoredFile>& Experiment::configurationFile() const
{
    return impl().configurationFile;
}

const boost::optional<StoredFile>& Experiment::plotSettingsFile() const
{
    return impl().plotSettingsFile;
}

const boost::optional<StoredFile>& Experiment::analysisFile() const
{
    return impl().analysisFile;
}

const std::wstring& Experiment::chipId(std::size_t holder, std::size_t chip) const
{
    VEXOR_EXPECTS(holder < holderCount());
    VEXOR_EXPECTS(chip < chipsPerHolder);
    return impl().holders[holder].chips[chip].chipId;
}

// The reference points into the holder list, so it must not be kept across removeHolder(), and
// setChamber() changes what it shows.
const ReaderChamber& Experiment::chamber(const FullChamberCoord& coord) const
{
    return impl().chamber(coord);
}

const std::wstring& Experiment::chamberComment(const FullChamberCoord& coord) const
{
    return chamber(coord).comment;
}

const std::wstring& Experiment::chamberTimestamp(const FullChamberCoord& coord) const
{
    return chamber(coord).timestamp;
}

bool Experiment::isChamberEnabled(const FullChamberCoord& coord) const
{
    return chamber(coord).enabled;
}

const boost::optional<ChamberResult>& Experiment::chamberResult(const FullChamberCoord& coord) const
{
    return chamber(coord).result;
}

// The channel check covers the experiment's maps only. The chamber has its own map, and at()
// throws if a chamber stored through setChamber() lacks this channel.
const Data::ChannelSample& Experiment::chamberChannelForm(const FullChamberCoord& coord, std::size_t channel) const
{
    VEXOR_EXPECTS(hasChannel(channel));
    return chamber(coord).channelForms.at(channel);
}

// The constructor registers each known colour, so this is true for unused channels as well;
// usedChannels() tells them apart.
bool Experiment::hasChannel(std::size_t channel) const
{
    return impl().channels.count(channel) != 0 && impl().exposureTimes.count(channel) != 0;
}

// Returns channel numbers in ascending order, since std::map is walked by key. The result is empty
// when no channel is marked as used.
std::vector<std::size_t> Experiment::usedChannels() const
{
    std::vector<std::size_t> used;
    for (const auto& channel : impl().channels) {
        if (channel.second.used) {
            used.push_back(channel.first);
        }
    }
    return used;
}

const std::wstring& Experiment::fluorophoreOfChannel(std::size_t channel) const
{
    return impl().channel(channel).fluorophore;
}

const std::wstring& Experiment::targetOfChannel(std::size_t channel) const
{
    return impl().channel(channel).target;
}

std::uint64_t Experiment::exposureTimeOfChannel(std::size_t channel) const
{
    VEXOR_EXPECTS(hasChannel(channel));
    return impl().exposureTimes.at(channel);
}

// The lookup with at() succeeds because the keys of both channel maps were taken from
// channelColorIds().
const std::wstring& Experiment::colorIdOfChannel(std::size_t channel) const
{
    VEXOR_EXPECTS(hasChannel(channel));
    return channelColorIds().at(channel);
}

const std::wstring& Experiment::colorNameOfChannel(std::size_t channel) const
{
    VEXOR_EXPECTS(hasChannel(channel));
    return channelColorNames().at(channel);
}

// Overwrites all these details at once, without an audit entry or a call to setModified().
// Arguments left empty clear the earlier values.
void Experiment::setDetails(std::wstring experimentId, std::wstring timestamp, std::wstring scannerType,
                            std::wstring mixName, std::wstring templateName, bool isOfficialTemplate,
                            std::wstring kitName, std::wstring chipHolderId)
{
    auto& data = impl();
    data.experimentId = std::move(experimentId);
    // From here on the optional holds a value even if the text is empty; before the first call it
    // is unset.
    data.timestamp = std::move(timestamp);
    data.scannerType = std::move(scannerType);
    data.mixName = std::move(mixName);
    data.templateName = std::move(templateName);
    data.isOfficialTemplate = isOfficialTemplate;
    data.kitName = std::move(kitName);
    data.chipHolderId = std::move(chipHolderId);
}

void Experiment::setComments(std::wstring comments)
{
    impl().comments = std::move(comments);
}

void Experiment::setSoftwareDetails(SoftwareDetails details)
{
    impl().softwareDetails = std::move(details);
}

void Experiment::setChipId(std::size_t holder, std::size_t chip, std::wstring chipId)
{
    VEXOR_EXPECTS(holder < holderCount());
    VEXOR_EXPECTS(chip < chipsPerHolder);
    impl().holders[holder].chips[chip].chipId = std::move(chipId);
}

// Replaces the whole chamber, including its comment, result and channel samples; nothing is merged
// with the old content.
void Experiment::setChamber(const FullChamberCoord& coord, ReaderChamber chamber)
{
    // Reuses the bounds checks of the const lookup. Casting const away is valid because impl()
    // refers to a non-const object here.
    const_cast<ReaderChamber&>(impl().chamber(coord)) = std::move(chamber);
}

// Logs the change, stores the time and marks the experiment as modified. The value has no range
// check, so 0 is accepted.
void Experiment::setExposureTime(std::size_t channel, std::uint64_t milliseconds)
{
    VEXOR_EXPECTS(hasChannel(channel));
    addAuditTrailEntry(L"Set " + colorNameOfChannel(channel) + L" channel exposure time to " +
                       std::to_wstring(milliseconds) + L" ms");
    impl().exposureTimes[channel] = milliseconds;
    // An experiment whose exposure time was changed no longer matches the official template it
    // came from.
    impl().isOfficialTemplate = false;
    setModified();
}

// Later holders move down one place: after removing holder 0, the former holder 1 is reached with
// coord.holder 0.
void Experiment::removeHolder(std::size_t index)
{
    VEXOR_EXPECTS(index < holderCount());
    VEXOR_EXPECTS(index <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()));
    // The entry uses the index as it was before the removal, counted from zero.
    addAuditTrailEntry(L"Remove holder " + std::to_wstring(index));
    auto& holders = impl().holders;
    holders.erase(holders.begin() + static_cast<std::ptrdiff_t>(index));
}

// Common path of the four file setters, so that each of them clears the template flag and marks
// the experiment as modified. Here target is a reference to a member of the hidden data, and
// passing boost::none as file removes the stored one.
void Experiment::replaceStoredFile(boost::optional<StoredFile>& target, boost::optional<StoredFile> file)
{
    target = std::move(file);
    impl().isOfficialTemplate = false;
    setModified();
}

void Experiment::setCompensationFile(boost::optional<StoredFile> file)
{
    replaceStoredFile(impl().compensationFile, std::move(file));
}

void Experiment::setConfigurationFile(boost::optional<StoredFile> file)
{
    replaceStoredFile(impl().configurationFile, std::move(file));
}

void Experiment::setPlotSettingsFile(boost::optional<StoredFile> file)
{
    replaceStoredFile(impl().plotSettingsFile, std::move(file));
}

void Experiment::setAnalysisFile(boost::optional<StoredFile> file)
{
    replaceStoredFile(impl().analysisFile, std::move(file));
}

// Builds a label from a row letter and a column number, with columns counted on across chips and
// holders. A chip with four chambers fills one column, and a chip with sixteen fills two columns
// of eight rows.
std::wstring chamberLabel(const FullChamberCoord& coord, const Experiment& experiment)
{
    const std::size_t perChip = experiment.chambersPerChip();
    // Running chip number over all holders: holder 1, chip 0 gives 3 * 1 + 0 = 3.
    const std::size_t chip = chipsPerHolder * coord.holder + coord.chip;
    const bool sixteen = experiment.hasSixteenChamberChips();
    const std::size_t rows = sixteen ? perChip / 2 : perChip;
    // With 16 chambers, chip 1 and chamber 9 of holder 0 give (9 + 16) / 8 + 1 = 4. With 4
    // chambers the column is the chip number plus one, so running chip 3 lies in column 4.
    const std::size_t column = sixteen ? (coord.chamber + perChip * chip) / rows + 1 : chip + 1;
    // The remainder restarts the letters in each column: chamber 9 with 8 rows gives 9 % 8 = 1, so
    // "B", and the label of the example above is "B4".
    return std::wstring(1, static_cast<wchar_t>(L'A' + coord.chamber % rows)) + std::to_wstring(column);
}

// Numbers chambers from 1 through all chips and holders. With 4 chambers per chip, holder 1, chip
// 2, chamber 3 gives 3 + 4 * (3 + 2) + 1 = 24.
std::size_t chamberNumber(const FullChamberCoord& coord, const Experiment& experiment)
{
    return coord.chamber + experiment.chambersPerChip() * (chipsPerHolder * coord.holder + coord.chip) + 1;
}

} // namespace Vostra::LibOrvidQt::ReaderExperiment
