#pragma once

#include "liborvid/analysis/Config.h"
#include "liborvidqt/compensation/Compensation.h"
#include "liborvidqt/data/Chamber.h"
#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/data/PlotSets.h"
#include "liborvidqt/data/RegulatoryDataHolder.h"
#include "liborvidqt/data/SaveState.h"
#include "liborvidqt/data/vocabulary/ScanningParameters.h"
#include "liborvidqt/data/ZoneAndPopulationManager.h"
#include "liborvidqt/pooling/PoolingManager.h"
#include "liborvidqt/zoning/PosNegThreshold.h"
#include "libutils/Pimpl.h"
#include "libutils/Polygon.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <boost/optional.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vostra::LibOrvidQt::Data {

// The experiment's record of one channel.
struct ChannelInfo {
    std::wstring fluorophoreId;
    std::wstring targetId;
    // "#AARRGGBB", as QColor parses it.
    std::wstring color;
    // A channel name such as "Blue".
    std::wstring name;
};

// Channel records are equal when their fluorophore, target and colour are: the name is not
// compared, so two channel maps are equal when they have the same ids with the same
// fluorophores, targets and colours.
inline bool operator==(const ChannelInfo& a, const ChannelInfo& b)
{
    return a.fluorophoreId == b.fluorophoreId && a.targetId == b.targetId && a.color == b.color;
}
inline bool operator!=(const ChannelInfo& a, const ChannelInfo& b)
{
    return !(a == b);
}

using ChannelMap = std::map<std::size_t, ChannelInfo>;
using ChamberList = std::vector<std::unique_ptr<Chamber>>;

// The in-memory analysed experiment: identity texts, analysis configuration, channels,
// scanning settings, chambers, threshold set, plot settings, poolings, electronic records,
// zonings and populations.
//
// A chamber's number is its position in the chamber list; chamber numbers are dense, and
// removing a chamber renumbers the later ones, in the list and in the poolings. Every chamber
// has a sample record for exactly the experiment's channel ids, and both zonings and the
// threshold set always cover as many chambers as the experiment has. Chamber numbers at or
// past the count, and chambers with other channels, are contract violations.
class Experiment : public PoolingManager<LibOrvid::Index>,
                   public RegulatoryDataHolder,
                   public SaveState,
                   public ZoneAndPopulationManager,
                   private etl::utils::noncopyable {
public:
    // No texts, channels, chambers or populations; default threshold zonings.
    Experiment();
    // Both zonings and the threshold set threshold zonings over the channel ids, no chamber,
    // not modified.
    Experiment(std::wstring name, ChannelMap channels, LibOrvid::ScanningParameters scanningParameters,
               std::wstring comment, LibOrvid::Analysis::Config config, std::wstring path,
               boost::optional<LibElectronicRecords::RegulatoryData> records);
    // The poolings are copied and the target keeps its own pooling signal, so slots connected
    // to it stay connected; the audit switch and the modified flag are copied.
    Experiment(Experiment&& other) noexcept;
    Experiment& operator=(Experiment&& other) noexcept;
    ~Experiment() override;

    // Both set the modified flag.
    PoolingIndex createPooling(std::vector<LibOrvid::Index> keys) override;
    void removePooling(PoolingIndex index) override;

    // --- chambers ---
    Chamber& chamber(const LibOrvid::Index& index);
    const Chamber& chamber(const LibOrvid::Index& index) const;
    std::size_t chamberCount() const { return m_chambers.size(); }
    const ChamberList& chambers() const { return m_chambers; }
    const ExperimentDetails& experimentDetails(const LibOrvid::Index& index) const;
    const QImage& chamberImage(std::size_t chamberNumber, std::size_t channel) const;
    // Chamber numbers ordered by (position, sub-position).
    std::vector<std::size_t> chamberIndexesByPosition() const;
    bool hasChamber(const std::wstring& fullId) const;
    // Appends the chamber (same channel ids as the experiment: contract) and one chamber to
    // both zonings and to the threshold set.
    Chamber* addChamber(Chamber&& chamber);
    // Removes the chamber from the list, the zonings, the threshold set and the poolings; a
    // pooling left with fewer than two chambers is announced and dissolved.
    void removeChamber(const LibOrvid::Index& index);
    // Appends the chambers and poolings of `other` after this experiment's table rows. The
    // caller has checked that the two fit (configuration, channels, full ids). Records the
    // added file, its record uid and whether it was signed (auditMerge) first; in regulated
    // mode a refused entry throws and nothing is added.
    std::vector<Chamber*> addExperiment(Experiment&& other);
    // The audit entry of adding `other`; throws as addAuditTrailEntry does.
    void auditMerge(const Experiment& other);
    // addExperiment without its audit entry, for a caller that wrote it before.
    std::vector<Chamber*> appendExperiment(Experiment&& other);
    void shiftChamberPositions(std::uint64_t count);

    // --- set-up of an imported experiment ---
    // One pooling per list of chamber labels, each label taken as the first chamber with that
    // id; RuntimeError "Unable to find <label>" for a label no chamber has. A list that names
    // fewer than two distinct chambers, or a chamber already pooled, is left out.
    void createPoolingsByLabel(const std::vector<std::vector<std::wstring>>& poolings);
    // Group number and position in the group of every chamber: the pooling's position and the
    // chamber's place in it; unpooled chambers get a group each, after the poolings.
    void assignPoolingPositions();
    // Automatic thresholds over `channels`, then one population per channel of `channelMap`
    // ("<colour name> Channel", the channel's colour, every zone where that channel is positive).
    // As many channels as the map has entries (contract).
    void initDefaultAnalysis(const LibOrvid::Compensation& compensation, const std::vector<std::size_t>& channels,
                             const ChannelMap& channelMap);

    // --- channels ---
    const ChannelMap& channels() const { return m_channels; }
    std::vector<std::size_t> channelIds() const;
    std::size_t channelCount() const { return m_channels.size(); }
    // Change the record of a channel the experiment has; any other id changes nothing.
    void setChannelFluorophoreId(std::size_t channel, std::wstring fluorophoreId);
    void setChannelTargetId(std::size_t channel, std::wstring targetId);
    // The record's name, "Channel_<id>" for an id the experiment lacks.
    QString channelName(std::size_t channel) const;
    // The record's colour, black for an id the experiment lacks.
    QColor channelColor(std::size_t channel) const;
    template <class Value> bool hasSameChannels(const std::map<std::size_t, Value>& channels) const
    {
        if (channels.size() != m_channels.size()) {
            return false;
        }
        auto mine = m_channels.begin();
        for (const auto& entry : channels) {
            if ((mine++)->first != entry.first) {
                return false;
            }
        }
        return true;
    }

    // Exact comparisons of the configuration, before merging.
    bool hasSameResolution(const Experiment& other) const;
    bool hasSameChipType(const Experiment& other) const;
    bool hasSameDropDiameter(const Experiment& other) const;

    // --- source archives of the chambers ---
    // Distinct source paths, sorted.
    QStringList sources() const;
    QStringList chamberIdsWithSource(const QString& source) const;
    // The source of the first chamber with that full id; empty when none.
    QString sourceOfChamber(const QString& fullId) const;
    // Sets the modified flag when a chamber had the old source.
    void renameSource(const QString& oldSource, const QString& newSource);

    // --- texts, configuration, record uid ---
    const std::wstring& name() const { return m_name; }
    void setName(std::wstring name) { m_name = std::move(name); }
    const std::wstring& comment() const { return m_comment; }
    void setComment(std::wstring comment) { m_comment = std::move(comment); }
    const std::wstring& path() const { return m_path; }
    void setPath(std::wstring path) { m_path = std::move(path); }
    const LibOrvid::Analysis::Config& config() const { return m_config; }
    // Sets the modified flag.
    void setConfig(const LibOrvid::Analysis::Config& config);
    const LibOrvid::ScanningParameters& scanningParameters() const { return m_scanning_parameters; }
    const QString& recordUid() const { return m_record_uid; }
    // Leaves the modified flag as it is.
    void setRecordUid(QString uid) { m_record_uid = std::move(uid); }

    // Writes the experiment file at the experiment's path through the safe saver, with the
    // compensation and one exclusion-polygon list per chamber; RuntimeError on failure.
    void save(const LibOrvid::CompensationWithName& compensation,
              const std::vector<std::vector<LibUtils::Polygon>>& exclusionPolygons);

    // A new experiment with this one's texts, channels, scanning parameters, configuration,
    // populations and plot sets, and nothing else: no chambers, poolings, electronic records
    // or record uid, default thresholds, not modified.
    Experiment copyWithoutChambers() const;

    // --- thresholds, zoning file, plot sets, quality ---
    const Zoning::PosNegThreshold& thresholds() const { return m_thresholds; }
    // Stores the threshold set (same chamber and channel counts as the experiment: contract)
    // and gives it to the temporary zoning; the current zoning and the modified flag stay.
    void setThresholds(Zoning::PosNegThreshold thresholds);
    // Automatic thresholds of `channels` over the droplets that the exclusion polygons keep
    // (one list per chamber, or none), compensated with `compensation`; the same for all
    // chambers, installed as threshold set, temporary and current zoning.
    void computeThresholds(const LibOrvid::Compensation& compensation, const std::vector<std::size_t>& channels,
                           const std::vector<std::vector<LibUtils::Polygon>>& exclusionPolygons = {});
    // The thresholds of `channels` computed already (channel -> threshold, the same for all
    // chambers), installed as computeThresholds installs its own.
    void setAutomaticThresholds(const std::vector<std::size_t>& channels,
                                const std::map<std::size_t, std::size_t>& automatic);
    // Takes over the threshold set and both zonings of `other`.
    void copyZoningFrom(const Experiment& other);
    // Installs the zoning (completed to the experiment's chamber count) and the populations;
    // RuntimeError "Unable to load zva file, incoherent channels" when its channels are not the
    // experiment's, nothing changed then. Sets the modified flag.
    void loadAnalysis(ZoningAndPopulations zoningAndPopulations);
    PlotSets plotSets() const { return m_plot_sets; }
    // Sets the modified flag.
    void setPlotSets(PlotSets&& plotSets);
    // Checks every given list first: RuntimeError "Invalid plot set, channel <id> is not used
    // in this experiment" for the first channel the experiment lacks, nothing stored then.
    // Otherwise stores the given lists and, when there was one, sets the modified flag.
    void updatePlotSets(boost::optional<std::vector<HistogramPage>> histogramSets,
                        boost::optional<std::vector<Dotplot1DPage>> dotplot1DSets,
                        boost::optional<std::vector<Dotplot2DPage>> dotplot2DSets);
    const LibOrvid::Analysis::ChamberQuality& qualityCriteria(std::size_t chamberNumber) const;
    // The worst general quality flag of the pooling's chambers ("Green" for any other text).
    std::wstring poolingQcFlag(PoolingIndex pooling) const;

private:
    void removeChamberFromPoolings(std::uint64_t chamberNumber);
    void requireChannel(std::size_t channel) const;

    std::wstring m_name;
    std::wstring m_comment;
    std::wstring m_path;
    LibOrvid::Analysis::Config m_config;
    ChannelMap m_channels;
    LibOrvid::ScanningParameters m_scanning_parameters;
    ChamberList m_chambers;
    Zoning::PosNegThreshold m_thresholds;
    PlotSets m_plot_sets;
    QString m_record_uid;
};

// What an experiment file holds: the experiment, the compensation saved with it and the
// exclusion polygons, one list per chamber (an empty list of lists becomes one empty list
// per chamber; any other count than the chamber count is a contract violation).
struct ExperimentContent {
    ExperimentContent(Experiment&& experiment, LibOrvid::CompensationWithName&& compensation,
                      std::vector<std::vector<LibUtils::Polygon>>&& exclusionPolygons);

    Experiment experiment;
    LibOrvid::CompensationWithName compensation;
    std::vector<std::vector<LibUtils::Polygon>> exclusionPolygons;
};

} // namespace Vostra::LibOrvidQt::Data
