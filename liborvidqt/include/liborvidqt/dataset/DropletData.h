#pragma once
// The open experiment with its droplet pipelines and statistics, and every operation on them
// that announces nothing.

#include "liborvidqt/data/Experiment.h"
#include "liborvidqt/dataset/AxisParameter.h"
#include "liborvidqt/dataset/PopulationStatistics.h"
#include "liborvidqt/pipeline/DropletPipelines.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>

#include <boost/optional.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Vostra::LibOrvidQt::Data {

class ExperimentFileWriter;

// Channel id -> (minimum, maximum) of the axis.
using ChannelValueRanges = std::map<std::size_t, std::pair<std::uint64_t, std::uint64_t>>;

// Where an experiment file asked for at `path` is written: a reader archive's ".zvx" suffix,
// in any letter case, becomes ".zvr", so that the archive that re-analysis reads stays as it is.
QString experimentFilePathFor(const QString& path);

// Chamber and population indexes outside the experiment are contract violations.
class DropletData : private etl::utils::noncopyable {
public:
    DropletData();
    virtual ~DropletData();

    Experiment& experiment() { return *m_experiment; }
    const Experiment& experiment() const { return *m_experiment; }
    DropletPipelines& pipelines() { return *m_pipelines; }
    const DropletPipelines& pipelines() const { return *m_pipelines; }
    // Readers on other threads only try it for reading.
    QReadWriteLock& lock() const { return m_lock; }

    // The write lock as the data set's writers take it: it knows the thread that holds it, so
    // that an edit which the writer's own notices set off on that thread (the table
    // renumbering the positions of the rows left) is made under it instead of waiting for it.
    class WriteLock {
    public:
        explicit WriteLock(const DropletData& data);
        ~WriteLock();
        WriteLock(const WriteLock&) = delete;
        WriteLock& operator=(const WriteLock&) = delete;
        void unlock();

    private:
        const DropletData& m_data;
        bool m_locked;
    };
    // The calling thread holds a WriteLock of this data set.
    bool holdsWriteLock() const;

    // "---" without a name, "*" in front while modified.
    QString displayedExperimentName() const;
    bool isExperimentLoaded() const;
    bool isModified() const { return m_experiment->isModified(); }
    void setModifiedFlag(bool modified) { m_experiment->setModified(modified); }
    // A name or a matrix other than the identity.
    bool isCompensationApplied() const;
    const LibOrvid::CompensationWithName& compensation() const { return m_pipelines->compensation(); }
    const LibOrvid::Analysis::Config& config() const { return m_experiment->config(); }
    double dropletVolume() const;
    std::wstring experimentPath() const { return m_experiment->path(); }
    const ExperimentDetails& experimentDetails(const LibOrvid::Index& chamber) const;
    const LibOrvid::Analysis::ChamberQuality& qualityCriteria(const LibOrvid::Index& chamber) const;
    const QImage& chamberImage(const LibOrvid::Index& chamber, std::size_t channel) const;
    QStringList chamberNames() const { return m_experiment->sources(); }
    QStringList chamberIdsWithSource(const QString& source) const;
    QString chamberSource(const QString& fullId) const;
    void replaceChamberSource(const QString& oldSource, const QString& newSource);
    // "U", "N", "P" or "S" per channel, ascending, without separator.
    QString sampleTypeCodes(const LibOrvid::Index& chamber) const;
    std::vector<std::size_t> channelIds() const { return m_experiment->channelIds(); }
    std::size_t channelCount() const { return m_experiment->channelCount(); }
    std::size_t chamberCount() const { return m_experiment->chamberCount(); }
    std::size_t populationCount() const { return m_experiment->populationCount(); }
    QString channelName(std::size_t channel) const { return m_experiment->channelName(channel); }
    QColor channelColor(std::size_t channel) const { return m_experiment->channelColor(channel); }
    // Channel ids exactly 0, 2 and 4.
    bool usesFullColorChannels() const;
    const Population::Population& population(Population::Index index) const;
    // The statistics table published last: it stays whole and unchanged for as long as the
    // caller holds it, from any thread.
    PublishedStatistics statistics() const;
    // A copy of one cell, and a chamber's droplet count (0 beyond the table), of that table.
    PopulationStatistics populationStatistics(const LibOrvid::Index& chamber, Population::Index population) const;
    std::uint64_t chamberDropletCount(const LibOrvid::Index& chamber) const;
    const LibUtils::PolygonContainer_t& exclusionPolygons(std::size_t chamber) const;
    std::vector<LibUtils::PolygonContainer_t> exclusionPolygonLists() const;
    PlotSets plotSets() const { return m_experiment->plotSets(); }
    Experiment experimentWithoutChambers() const { return m_experiment->copyWithoutChambers(); }

    // --- populations ---
    // The channel whose positive zones are exactly the population's, under threshold zoning
    // and without specific negatives.
    boost::optional<std::size_t> singleChannelOfPopulation(Population::Index population) const;
    // Single-channel population of the channel at the population's own position.
    bool isDefaultChannelPopulation(Population::Index population) const;
    // The dilution all channels of the chamber share, else that of the population's channel.
    boost::optional<double> populationDilution(const LibOrvid::Index& chamber, Population::Index population) const;
    // Ascending indexes of the populations measured on the channel.
    std::vector<Population::Index> populationsUsingChannel(std::size_t channel) const;

    // --- axes ---
    // Ranges of the processed droplets of all chambers with a margin of 15 %; (0, 65535) and
    // the margin without droplets. Kept until the pipelines publish new droplets.
    ChannelValueRanges channelValueRanges() const;
    QList<AxisParameter> axisParameters() const;

protected:
    // An experiment and its pipelines, built beside the data set.
    struct PreparedExperiment {
        std::unique_ptr<Experiment> experiment;
        std::unique_ptr<DropletPipelines> pipelines;
    };
    // The content's experiment with its pipelines rebuilt for its polygons, compensation and
    // zoning; the data set is not touched, so that whatever fails in building them leaves it as
    // it was.
    static PreparedExperiment prepareExperiment(ExperimentContent&& content);
    // The pipelines of every chamber of `experiment` with its polygons (one list per chamber,
    // or fewer), rebuilt once with the compensation and the zoning; throws what the rebuild
    // throws, such as the narrowing error of a compensation that the droplets' values do not fit.
    static std::unique_ptr<DropletPipelines> buildPipelines(const Experiment& experiment,
                                                            const std::vector<LibUtils::PolygonContainer_t>& polygons,
                                                            const LibOrvid::CompensationWithName& compensation,
                                                            const Zoning::Zoning& zoning);
    // Take over what was built; nothing else changes.
    void installExperiment(PreparedExperiment&& prepared) noexcept;
    void installPipelines(std::unique_ptr<DropletPipelines> pipelines) noexcept;
    // Appends the content's chambers with their polygons, without the merge's audit entry; the
    // compensation in force stays.
    void mergeExperiment(ExperimentContent&& content);
    // Removes every chamber from `first` on from the pipelines and the experiment, as far as
    // each holds them (a merge that failed half way); the pipelines' updates stay off.
    void dropChambersFrom(std::size_t first);
    // Switches the pipelines' updates on and rebuilds every chamber once, with the compensation
    // in force and the current zoning.
    void rebuildPipelines();
    // Removes the chambers (descending numbers) from the pipelines and the experiment.
    void removeChambers(const std::vector<LibOrvid::Index>& chambers);
    // The experiment's own path, a ".zvx" suffix (in any case) becoming ".zvr", so that the
    // archive is never written over; the path is put back when the writer throws.
    void writeExperimentFile(ExperimentFileWriter& writer);
    // Under `path`, with a ".zvx" suffix (in any case) replaced as in writeExperimentFile; the
    // name becomes the written file's complete base name. Path and name are put back when the
    // writer throws.
    void writeExperimentFileAs(ExperimentFileWriter& writer, const QString& path);

    std::unique_ptr<Experiment> m_experiment;
    std::unique_ptr<DropletPipelines> m_pipelines;
    PopulationStatisticsComputer* m_statistics_computer = nullptr;
    mutable QReadWriteLock m_lock{QReadWriteLock::NonRecursive};

private:
    // Set only while that thread holds the write lock.
    mutable std::atomic<Qt::HANDLE> m_write_lock_holder{nullptr};

    mutable std::mutex m_ranges_mutex;
    // The buffer list the ranges were computed of, by a weak reference only: a cache must not
    // keep a replaced list's droplets alive (their memory serves the next rebuild).
    mutable std::weak_ptr<const DropletPipeline::AggregatorModel> m_ranges_buffers;
    mutable ChannelValueRanges m_ranges;
};

} // namespace Vostra::LibOrvidQt::Data
