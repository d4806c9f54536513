/*
 * Keeps an experiment's chambers in step with the data that is indexed by chamber number: zoning,
 * temporary zoning, thresholds and poolings. A chamber's number is its place in m_chambers, while
 * its position and sub-position are separate values used for ordering. Chambers therefore enter
 * through addChamber and leave through removeChamber, which adjust the dependent data in the same
 * call. A merge writes its audit entry first and then appends chambers and poolings with shifted
 * numbers. New thresholds go to m_thresholds and to the temporary zoning together, and the
 * automatic ones are then applied.
 */
#include "liborvidqt/data/Experiment.h"

#include "liborvid/analysis/QualityReport.h"
#include "liborvidqt/pipeline/AutomaticThresholds.h"
#include "libutils/Contract.h"
#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"

#include <algorithm>

namespace Vostra::LibOrvidQt::Data {

using LibOrvid::Index;

namespace {

// The ids come in the map's own order. That order matters, because loadAnalysis() compares such a
// list element by element with the channels of a zoning.
std::vector<std::size_t> keysOf(const ChannelMap& channels)
{
    std::vector<std::size_t> ids;
    ids.reserve(channels.size());
    for (const auto& channel : channels) {
        ids.push_back(channel.first);
    }
    return ids;
}

// An unsigned experiment without a record uid gives "Add experiment <path> (record uid none, not
// signed)", with its path filled in.
std::wstring mergeAuditText(const Experiment& added)
{
    const std::wstring uid = added.recordUid().isEmpty() ? L"none" : added.recordUid().toStdWString();
    return L"Add experiment " + added.path() + L" (record uid " + uid + L", " +
           (added.isSigned() ? L"signed" : L"not signed") + L")";
}

} // namespace

Experiment::Experiment() = default;

// Base classes are initialised before members, so keysOf(channels) still sees the full map there.
// By the time m_thresholds is built the parameter has been moved from, which is why it reads
// m_channels; this needs m_channels to be declared before m_thresholds.
Experiment::Experiment(std::wstring name, ChannelMap channels, LibOrvid::ScanningParameters scanningParameters,
                       std::wstring comment, LibOrvid::Analysis::Config config, std::wstring path,
                       boost::optional<LibElectronicRecords::RegulatoryData> records)
    : RegulatoryDataHolder(std::move(records)), ZoneAndPopulationManager(keysOf(channels)), m_name(std::move(name)),
      m_comment(std::move(comment)), m_path(std::move(path)), m_config(std::move(config)),
      m_channels(std::move(channels)), m_scanning_parameters(std::move(scanningParameters)),
      m_thresholds(keysOf(m_channels), 0, false)
{
}

// std::move(other) is only a cast, and each base takes just its own part. The members read after
// it in the list are therefore still intact.
Experiment::Experiment(Experiment&& other) noexcept
    : PoolingManager(other), RegulatoryDataHolder(std::move(other)), SaveState(other),
      ZoneAndPopulationManager(std::move(other)), etl::utils::noncopyable(), m_name(std::move(other.m_name)),
      m_comment(std::move(other.m_comment)), m_path(std::move(other.m_path)), m_config(std::move(other.m_config)),
      m_channels(std::move(other.m_channels)), m_scanning_parameters(std::move(other.m_scanning_parameters)),
      m_chambers(std::move(other.m_chambers)), m_thresholds(std::move(other.m_thresholds)),
      m_plot_sets(std::move(other.m_plot_sets)), m_record_uid(std::move(other.m_record_uid))
{
}

Experiment& Experiment::operator=(Experiment&& other) noexcept
{
    // Moving an object onto itself could empty its own strings and containers.
    if (this == &other) {
        return *this;
    }
    PoolingManager::operator=(other);
    RegulatoryDataHolder::operator=(std::move(other));
    SaveState::operator=(other);
    ZoneAndPopulationManager::operator=(std::move(other));
    m_name = std::move(other.m_name);
    m_comment = std::move(other.m_comment);
    m_path = std::move(other.m_path);
    m_config = std::move(other.m_config);
    m_channels = std::move(other.m_channels);
    m_scanning_parameters = std::move(other.m_scanning_parameters);
    m_chambers = std::move(other.m_chambers);
    m_thresholds = std::move(other.m_thresholds);
    m_plot_sets = std::move(other.m_plot_sets);
    m_record_uid = other.m_record_uid;
    return *this;
}

Experiment::~Experiment() = default;

PoolingIndex Experiment::createPooling(std::vector<Index> keys)
{
    // The qualified name selects the base version; without it this method would call itself
    // without end. The wrapper exists to add the change of save state.
    const PoolingIndex index = PoolingManager::createPooling(std::move(keys));
    setModified();
    return index;
}

void Experiment::removePooling(PoolingIndex index)
{
    PoolingManager::removePooling(index);
    setModified();
}

Chamber& Experiment::chamber(const Index& index)
{
    // Only the chamber number of the index is used, and its second part is ignored. Numbers run
    // from 0 to the chamber count less one.
    VEXOR_EXPECTS(index.chamberNumber() < m_chambers.size());
    return *m_chambers[index.chamberNumber()];
}

const Chamber& Experiment::chamber(const Index& index) const
{
    VEXOR_EXPECTS(index.chamberNumber() < m_chambers.size());
    return *m_chambers[index.chamberNumber()];
}

const ExperimentDetails& Experiment::experimentDetails(const Index& index) const
{
    return chamber(index).details();
}

const QImage& Experiment::chamberImage(std::size_t chamberNumber, std::size_t channel) const
{
    return chamber(Index(chamberNumber)).image(channel);
}

// Sorts chamber numbers rather than the chambers, since zoning and poolings refer to chambers by
// number. Chambers with (position, sub-position) of (1, 0), (0, 1) and (0, 0) give 2, 1, 0.
std::vector<std::size_t> Experiment::chamberIndexesByPosition() const
{
    std::vector<std::size_t> numbers(m_chambers.size());
    for (std::size_t number = 0; number < numbers.size(); ++number) {
        numbers[number] = number;
    }
    // The stable sort keeps chambers with equal position and sub-position in number order, so the
    // result is the same on each call.
    std::stable_sort(numbers.begin(), numbers.end(), [this](std::size_t a, std::size_t b) {
        const Chamber& first = *m_chambers[a];
        const Chamber& second = *m_chambers[b];
        return std::make_pair(first.position(), first.subPosition()) <
               std::make_pair(second.position(), second.subPosition());
    });
    return numbers;
}

bool Experiment::hasChamber(const std::wstring& fullId) const
{
    return std::any_of(m_chambers.begin(), m_chambers.end(),
                       [&fullId](const auto& chamber) { return chamber->fullId() == fullId; });
}

// The new chamber gets the highest number. The returned pointer stays valid when m_chambers grows,
// because the vector holds owning pointers and not the chambers themselves; it ends with the
// chamber's removal.
Chamber* Experiment::addChamber(Chamber&& chamber)
{
    VEXOR_EXPECTS(hasSameChannels(chamber.channelSamples()));
    m_chambers.push_back(std::make_unique<Chamber>(std::move(chamber)));
    // These three must grow together with m_chambers. setThresholds(), for one, demands a
    // threshold entry count equal to the chamber count.
    Zoning::addChambers(zoning(), 1);
    Zoning::addChambers(temporaryZoning(), 1);
    m_thresholds.addChambers(1);
    setModified();
    return m_chambers.back().get();
}

void Experiment::removeChamber(const Index& index)
{
    const std::uint64_t number = index.chamberNumber();
    VEXOR_EXPECTS(number < m_chambers.size());
    // Has to be read now, as the erase below destroys the chamber.
    const std::uint64_t position = m_chambers[number]->position();
    m_chambers.erase(m_chambers.begin() + static_cast<std::ptrdiff_t>(number));
    // All the structures are given the same old number, the one the chamber had before the erase.
    Zoning::removeChamber(zoning(), number);
    Zoning::removeChamber(temporaryZoning(), number);
    m_thresholds.removeChamber(number);
    for (auto& chamber : m_chambers) {
        if (chamber->position() > position) {
            chamber->setPosition(chamber->position() - 1);
        }
    }
    removeChamberFromPoolings(number);
    setModified();
}

// Works in three steps: drop the chamber's key, dissolve a pooling left with fewer than two keys,
// then renumber the rest. Removing chamber 1 from the poolings {0, 1} and {2, 3} shrinks the first
// to {0}, which is dissolved, and turns the second into {1, 2}.
void Experiment::removeChamberFromPoolings(std::uint64_t chamberNumber)
{
    const Index removed(chamberNumber);
    if (const auto holder = poolingGroupOf(removed)) {
        removeKeyFromPooling(*holder, removed);
    }
    auto& poolings = mutablePoolings();
    // A chamber's removal shortens one pooling at most, so a single search is enough.
    const auto dissolved =
        std::find_if(poolings.begin(), poolings.end(), [](const Pooling& pooling) { return pooling.size() < 2; });
    if (dissolved != poolings.end()) {
        const auto position = static_cast<PoolingIndex>(dissolved - poolings.begin());
        // Called before the erase, while `position` still names this pooling and not the one after
        // it.
        notifyPoolingChanged(position);
        poolings.erase(poolings.begin() + static_cast<std::ptrdiff_t>(position));
    }
    // Later chambers move down one number; each key keeps its own second part.
    for (auto& pooling : poolings) {
        for (auto& key : pooling) {
            // The removed chamber's own key is already gone, so the keys to change are the
            // strictly greater ones.
            if (key.chamberNumber() > chamberNumber) {
                key = Index(key.chamberNumber() - 1, key.secondPart());
            }
        }
    }
}

std::vector<Chamber*> Experiment::addExperiment(Experiment&& other)
{
    // Goes first because a failed audit entry throws in a regulated run, and at this point no
    // chamber has been moved out of the other experiment.
    auditMerge(other);
    return appendExperiment(std::move(other));
}

void Experiment::auditMerge(const Experiment& other)
{
    addAuditTrailEntry(mergeAuditText(other));
}

// Takes over chambers and poolings only; the zoning, thresholds and populations of the other
// experiment are not read. The returned pointers follow the order of the chambers in it.
std::vector<Chamber*> Experiment::appendExperiment(Experiment&& other)
{
    const std::size_t chamberCountBefore = m_chambers.size();
    std::size_t pooledKeys = 0;
    for (const auto& pooling : poolings()) {
        pooledKeys += pooling.size();
    }
    // Each pooling fills one row however many chambers it has, and an unpooled chamber fills one
    // by itself. Five chambers with one pooling of two give 5 - 2 + 1 = 4 rows, so an added
    // chamber at position 0 goes to position 4.
    const std::uint64_t rows = chamberCountBefore - pooledKeys + poolingCount();
    std::vector<Chamber*> added;
    for (auto& chamber : other.m_chambers) {
        // Set before the move, while the chamber still belongs to the other experiment.
        chamber->setPosition(chamber->position() + rows);
        added.push_back(addChamber(std::move(*chamber)));
    }
    // Runs after all chambers are in, so that the new keys name chambers that exist here.
    for (const auto& pooling : other.poolings()) {
        std::vector<Index> keys;
        for (const auto& key : pooling) {
            // Keys shift by the number of chambers and not by rows: after five chambers, key 0
            // becomes key 5.
            keys.emplace_back(key.chamberNumber() + chamberCountBefore, key.secondPart());
        }
        createPooling(std::move(keys));
    }
    // What is left there are moved-from chambers, which nobody should read any more.
    other.m_chambers.clear();
    setModified();
    return added;
}

void Experiment::shiftChamberPositions(std::uint64_t count)
{
    for (auto& chamber : m_chambers) {
        chamber->setPosition(chamber->position() + count);
    }
    // A shift by zero or of no chambers changes nothing, so the save state is left as it was.
    if (count != 0 && !m_chambers.empty()) {
        setModified();
    }
}

void Experiment::setChannelFluorophoreId(std::size_t channel, std::wstring fluorophoreId)
{
    // find() rather than operator[], which would add a new channel for an unknown id. Such an id
    // is ignored.
    const auto record = m_channels.find(channel);
    if (record != m_channels.end()) {
        record->second.fluorophoreId = std::move(fluorophoreId);
    }
}

void Experiment::setChannelTargetId(std::size_t channel, std::wstring targetId)
{
    const auto record = m_channels.find(channel);
    if (record != m_channels.end()) {
        record->second.targetId = std::move(targetId);
    }
}

std::vector<std::size_t> Experiment::channelIds() const
{
    return keysOf(m_channels);
}

// An id outside the experiment still gets a label to show: 7 becomes "Channel_7".
QString Experiment::channelName(std::size_t channel) const
{
    const auto found = m_channels.find(channel);
    return found != m_channels.end() ? QString::fromStdWString(found->second.name)
                                     : QStringLiteral("Channel_") + QString::number(channel);
}

QColor Experiment::channelColor(std::size_t channel) const
{
    const auto found = m_channels.find(channel);
    return found != m_channels.end() ? QColor(QString::fromStdWString(found->second.color)) : QColor(Qt::black);
}

bool Experiment::hasSameResolution(const Experiment& other) const
{
    return m_config.m_resolution == other.m_config.m_resolution;
}

bool Experiment::hasSameChipType(const Experiment& other) const
{
    return m_config.m_chip_type == other.m_config.m_chip_type;
}

bool Experiment::hasSameDropDiameter(const Experiment& other) const
{
    return m_config.m_drop_diameter == other.m_config.m_drop_diameter;
}

QStringList Experiment::sources() const
{
    QStringList result;
    for (const auto& chamber : m_chambers) {
        result.append(QString::fromStdWString(chamber->source()));
    }
    // std::unique drops only neighbouring duplicates, hence the sort: "b", "a", "b" becomes "a",
    // "b", "b" and then "a", "b".
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

// The ids come in chamber number order, and the list is empty when no chamber has this source.
QStringList Experiment::chamberIdsWithSource(const QString& source) const
{
    QStringList ids;
    for (const auto& chamber : m_chambers) {
        if (QString::fromStdWString(chamber->source()) == source) {
            ids.append(QString::fromStdWString(chamber->fullId()));
        }
    }
    return ids;
}

// Returns the source of the first chamber with this id, or a null string when there is none.
QString Experiment::sourceOfChamber(const QString& fullId) const
{
    const std::wstring id = fullId.toStdWString();
    for (const auto& chamber : m_chambers) {
        if (chamber->fullId() == id) {
            return QString::fromStdWString(chamber->source());
        }
    }
    return {};
}

void Experiment::renameSource(const QString& oldSource, const QString& newSource)
{
    const std::wstring oldPath = oldSource.toStdWString();
    for (auto& chamber : m_chambers) {
        if (chamber->source() == oldPath) {
            chamber->setSource(newSource.toStdWString());
            // Reached only on a match, so renaming a source that no chamber has doesn't mark the
            // experiment as modified.
            setModified();
        }
    }
}

void Experiment::setConfig(const LibOrvid::Analysis::Config& config)
{
    m_config = config;
    setModified();
}

// The copy keeps names, channels, settings, populations and plot sets. It starts without
// electronic records, so the audit trail and signature stay with this experiment, and the record
// uid is not carried over either.
Experiment Experiment::copyWithoutChambers() const
{
    Experiment copy(m_name, m_channels, m_scanning_parameters, m_comment, m_config, m_path, boost::none);
    for (std::size_t position = 0; position < populationCount(); ++position) {
        const Population::Index index(position);
        copy.population(copy.addPopulation()) = population(index);
    }
    copy.m_plot_sets = m_plot_sets;
    return copy;
}

void Experiment::setThresholds(Zoning::PosNegThreshold thresholds)
{
    // The checks compare counts, not ids: the caller must supply thresholds made for the same
    // channels.
    VEXOR_EXPECTS(thresholds.chamberCount() == chamberCount());
    VEXOR_EXPECTS(thresholds.channels().size() == channelCount());
    m_thresholds = thresholds;
    // Keeps the temporary zoning equal to m_thresholds. If it held another kind of zoning, that is
    // replaced by the thresholds. zoning() itself is not changed here.
    if (auto* temporary = boost::get<Zoning::PosNegThreshold>(&temporaryZoning())) {
        *temporary = thresholds;
    } else {
        temporaryZoning() = std::move(thresholds);
    }
}

void Experiment::computeThresholds(const LibOrvid::Compensation& compensation, const std::vector<std::size_t>& channels,
                                   const std::vector<std::vector<LibUtils::Polygon>>& exclusionPolygons)
{
    setAutomaticThresholds(channels, computeAutomaticThresholds(*this, exclusionPolygons, compensation, channels));
}

void Experiment::setAutomaticThresholds(const std::vector<std::size_t>& channels,
                                        const std::map<std::size_t, std::size_t>& automatic)
{
    // Starts from a fresh object covering all present chambers, so earlier manual thresholds are
    // dropped. Each automatic value is then set for its channel as a whole; a channel missing from
    // `automatic` keeps its initial value.
    Zoning::PosNegThreshold thresholds(channels, chamberCount(), true);
    for (const auto& [channel, threshold] : automatic) {
        thresholds.setChannelThreshold(channel, threshold);
    }
    setThresholds(std::move(thresholds));
    // Must follow setThresholds(), which is what puts the new thresholds into the temporary
    // zoning.
    applyTemporaryZoning();
}

void Experiment::copyZoningFrom(const Experiment& other)
{
    // Goes first, since it also overwrites the temporary zoning, which the last line then sets to
    // the other experiment's own. It also stops a copy between experiments whose chamber or
    // channel counts differ.
    setThresholds(other.m_thresholds);
    zoning() = other.zoning();
    temporaryZoning() = other.temporaryZoning();
}

void Experiment::loadAnalysis(ZoningAndPopulations zoningAndPopulations)
{
    // Brings the zoning's channels into this experiment's order first, because the comparison
    // below depends on order.
    Zoning::takeChannelOrder(zoningAndPopulations.zoning, channelIds());
    if (Zoning::channels(zoningAndPopulations.zoning) != channelIds()) {
        throw LibUtils::RuntimeError(L"Unable to load zva file, incoherent channels");
    }
    const std::size_t zoningChambers = Zoning::chamberCount(zoningAndPopulations.zoning);
    // A zoning saved for fewer chambers is extended: two chambers' zoning loaded into five
    // chambers gets three more. The work is done on the by-value argument, so a throw above leaves
    // the experiment as it was.
    if (zoningChambers < chamberCount()) {
        Zoning::addChambers(zoningAndPopulations.zoning, chamberCount() - zoningChambers);
    }
    setZoningAndPopulations(std::move(zoningAndPopulations));
    setModified();
}

void Experiment::setPlotSets(PlotSets&& plotSets)
{
    m_plot_sets = std::move(plotSets);
    setModified();
}

void Experiment::requireChannel(std::size_t channel) const
{
    if (m_channels.count(channel) == 0) {
        throw LibUtils::RuntimeError(L"Invalid plot set, channel " + std::to_wstring(channel) +
                                     L" is not used in this experiment");
    }
}

// An argument of none keeps the present pages of that kind. Every channel is checked before
// anything is assigned, so an unknown one throws with the old plot sets still in place.
void Experiment::updatePlotSets(boost::optional<std::vector<HistogramPage>> histogramSets,
                                boost::optional<std::vector<Dotplot1DPage>> dotplot1DSets,
                                boost::optional<std::vector<Dotplot2DPage>> dotplot2DSets)
{
    if (histogramSets) {
        for (const auto& page : *histogramSets) {
            for (const auto& plot : page) {
                requireChannel(plot.second.y_channel);
            }
        }
    }
    if (dotplot1DSets) {
        for (const auto& page : *dotplot1DSets) {
            for (const auto& plot : page) {
                requireChannel(plot.second.y_channel);
            }
        }
    }
    if (dotplot2DSets) {
        for (const auto& page : *dotplot2DSets) {
            for (const auto& plot : page) {
                requireChannel(plot.second.x_channel);
                requireChannel(plot.second.y_channel);
            }
        }
    }
    // Without this return a call that brings nothing would still mark the experiment as modified.
    if (!histogramSets && !dotplot1DSets && !dotplot2DSets) {
        return;
    }
    // The new object is complete before the assignment starts, so reading the kept pages from
    // m_plot_sets here is sound.
    m_plot_sets = PlotSets(histogramSets ? std::move(*histogramSets) : m_plot_sets.histogramSets(),
                           dotplot1DSets ? std::move(*dotplot1DSets) : m_plot_sets.dotplot1DSets(),
                           dotplot2DSets ? std::move(*dotplot2DSets) : m_plot_sets.dotplot2DSets());
    setModified();
}

const LibOrvid::Analysis::ChamberQuality& Experiment::qualityCriteria(std::size_t chamberNumber) const
{
    return chamber(Index(chamberNumber)).quality();
}

// Folds the general flags of the pooled chambers into one, a chamber at a time, through
// worstQualityFlag(). That function works on narrow strings, hence the conversion to UTF-8 and
// back.
std::wstring Experiment::poolingQcFlag(PoolingIndex pooling) const
{
    VEXOR_EXPECTS(pooling < poolingCount());
    std::string flag;
    for (const auto& key : poolings()[pooling]) {
        flag = LibOrvid::Analysis::worstQualityFlag(flag, LibUtils::wideToUtf8(chamber(key).quality().generalFlag));
    }
    return LibUtils::utf8ToWide(flag);
}

ExperimentContent::ExperimentContent(Experiment&& experimentToHold, LibOrvid::CompensationWithName&& compensationToHold,
                                     std::vector<std::vector<LibUtils::Polygon>>&& polygons)
    : experiment(std::move(experimentToHold)), compensation(std::move(compensationToHold)),
      exclusionPolygons(std::move(polygons))
{
    // No polygons at all means no exclusions: three chambers get three empty lists. A list that
    // isn't empty must already have one entry per chamber. The counts come from the member, as the
    // parameter has been moved from.
    if (exclusionPolygons.empty()) {
        exclusionPolygons.resize(experiment.chamberCount());
    }
    VEXOR_EXPECTS(exclusionPolygons.size() == experiment.chamberCount());
}

} // namespace Vostra::LibOrvidQt::Data
