#include "liborvidqt/dataset/DropletData.h"

#include "liborvid/analysis/Poisson.h"
#include "liborvidqt/data/Channels.h"
#include "liborvidqt/dataset/ExperimentFileWriter.h"
#include "liborvidqt/dataset/Separability.h"
#include "liborvidqt/pipeline/MultiChamberDropletIterator.h"
#include "liborvidqt/zoning/ThresholdEdits.h"
#include "libutils/Contract.h"
#include "libutils/Log.h"

#include <QFileInfo>
#include <QObject>
#include <QThread>

#include <gsl/narrow>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vostra::LibOrvidQt::Data {

namespace {

constexpr std::uint64_t emptyAxisTop = 65535;
constexpr double axisMarginShare = 0.15;

ChannelValueRanges withMargins(ChannelValueRanges ranges)
{
    for (auto& entry : ranges) {
        auto& [minimum, maximum] = entry.second;
        const double margin = std::round(axisMarginShare * static_cast<double>(maximum - minimum));
        const auto exactMargin = gsl::narrow<std::uint64_t>(margin);
        maximum += exactMargin;
        if (minimum >= exactMargin) {
            minimum -= exactMargin;
        }
    }
    return ranges;
}

ChannelValueRanges rangesOf(const DropletPipeline::BufferList& buffers, const std::vector<std::size_t>& channels)
{
    ChannelValueRanges ranges;
    const bool noDroplet = !buffers || buffers->dropletCount() == 0;
    for (const auto channel : channels) {
        ranges[channel] = noDroplet ? std::make_pair(std::uint64_t{0}, emptyAxisTop)
                                    : std::make_pair(std::numeric_limits<std::uint64_t>::max(), std::uint64_t{0});
    }
    if (!noDroplet) {
        for (const auto& droplet : makeAllChambersDropletRange(buffers)) {
            for (auto& [channel, range] : ranges) {
                const std::uint64_t value = droplet.fluorescence.at(channel);
                range.first = std::min(range.first, value);
                range.second = std::max(range.second, value);
            }
        }
    }
    return withMargins(std::move(ranges));
}

} // namespace

QString experimentFilePathFor(const QString& path)
{
    const QString archiveSuffix = QStringLiteral(".zvx");
    if (path.endsWith(archiveSuffix, Qt::CaseInsensitive)) {
        return path.left(path.size() - archiveSuffix.size()) + QStringLiteral(".zvr");
    }
    return path;
}

DropletData::WriteLock::WriteLock(const DropletData& data) : m_data(data), m_locked(true)
{
    m_data.m_lock.lockForWrite();
    m_data.m_write_lock_holder = QThread::currentThreadId();
}

DropletData::WriteLock::~WriteLock()
{
    unlock();
}

void DropletData::WriteLock::unlock()
{
    if (std::exchange(m_locked, false)) {
        m_data.m_write_lock_holder = nullptr;
        m_data.m_lock.unlock();
    }
}

bool DropletData::holdsWriteLock() const
{
    // Another thread's holding, or none, never reads as this thread's.
    return m_write_lock_holder == QThread::currentThreadId();
}

DropletData::DropletData() : m_experiment(std::make_unique<Experiment>()), m_pipelines(std::make_unique<DropletPipelines>())
{
}

DropletData::~DropletData() = default;

QString DropletData::displayedExperimentName() const
{
    if (m_experiment->name().empty()) {
        return QStringLiteral("---");
    }
    const QString name = QString::fromStdWString(m_experiment->name());
    return m_experiment->isModified() ? QStringLiteral("*") + name : name;
}

bool DropletData::isExperimentLoaded() const
{
    return displayedExperimentName() != QStringLiteral("---") && m_experiment->chamberCount() > 0;
}

bool DropletData::isCompensationApplied() const
{
    const auto& inForce = compensation();
    return !inForce.name.empty() || !inForce.compensation.isIdentity();
}

double DropletData::dropletVolume() const
{
    return LibOrvid::Analysis::dropletVolume(config().m_drop_diameter);
}

const ExperimentDetails& DropletData::experimentDetails(const LibOrvid::Index& chamber) const
{
    return m_experiment->experimentDetails(chamber);
}

const LibOrvid::Analysis::ChamberQuality& DropletData::qualityCriteria(const LibOrvid::Index& chamber) const
{
    return m_experiment->qualityCriteria(chamber.chamberNumber());
}

const QImage& DropletData::chamberImage(const LibOrvid::Index& chamber, std::size_t channel) const
{
    return m_experiment->chamberImage(chamber.chamberNumber(), channel);
}

QStringList DropletData::chamberIdsWithSource(const QString& source) const
{
    return m_experiment->chamberIdsWithSource(source);
}

QString DropletData::chamberSource(const QString& fullId) const
{
    return m_experiment->sourceOfChamber(fullId);
}

void DropletData::replaceChamberSource(const QString& oldSource, const QString& newSource)
{
    m_experiment->renameSource(oldSource, newSource);
}

QString DropletData::sampleTypeCodes(const LibOrvid::Index& chamber) const
{
    QString codes;
    for (const auto& entry : m_experiment->chamber(chamber).channelSamples()) {
        codes += QString::fromStdWString(LibOrvidQt::sampleTypeCodes().at(gsl::narrow<std::size_t>(entry.second.sampleType)));
    }
    return codes;
}

bool DropletData::usesFullColorChannels() const
{
    return channelIds() == std::vector<std::size_t>{0, 2, 4};
}

const Population::Population& DropletData::population(Population::Index index) const
{
    VEXOR_EXPECTS(index.position < populationCount());
    return m_experiment->population(index);
}

PublishedStatistics DropletData::statistics() const
{
    return m_statistics_computer->table();
}

PopulationStatistics DropletData::populationStatistics(const LibOrvid::Index& chamber,
                                                       Population::Index population) const
{
    return m_statistics_computer->statistics(chamber, population);
}

std::uint64_t DropletData::chamberDropletCount(const LibOrvid::Index& chamber) const
{
    return m_statistics_computer->chamberDropletCount(chamber);
}

const LibUtils::PolygonContainer_t& DropletData::exclusionPolygons(std::size_t chamber) const
{
    VEXOR_EXPECTS(chamber < m_pipelines->chamberCount());
    return m_pipelines->exclusionPolygons(chamber);
}

std::vector<LibUtils::PolygonContainer_t> DropletData::exclusionPolygonLists() const
{
    std::vector<LibUtils::PolygonContainer_t> lists;
    for (std::size_t chamber = 0; chamber < m_pipelines->chamberCount(); ++chamber) {
        lists.push_back(m_pipelines->exclusionPolygons(chamber));
    }
    return lists;
}

boost::optional<std::size_t> DropletData::singleChannelOfPopulation(Population::Index index) const
{
    const auto& chosen = population(index);
    if (Zoning::isPolygons(m_experiment->zoning()) || chosen.m_has_specific_negative_zones) {
        return boost::none;
    }
    auto zones = chosen.zones;
    std::sort(zones.begin(), zones.end());
    const auto channels = channelIds();
    for (std::size_t position = 0; position < channels.size(); ++position) {
        if (LibOrvidQt::combinationsWithPositiveChannel(channels.size(), position) == zones) {
            return channels[position];
        }
    }
    return boost::none;
}

bool DropletData::isDefaultChannelPopulation(Population::Index index) const
{
    const auto channel = singleChannelOfPopulation(index);
    if (!channel) {
        return false;
    }
    const auto channels = channelIds();
    const auto position = std::find(channels.begin(), channels.end(), *channel) - channels.begin();
    return static_cast<std::size_t>(position) == index.position;
}

boost::optional<double> DropletData::populationDilution(const LibOrvid::Index& chamber,
                                                        Population::Index index) const
{
    VEXOR_EXPECTS(chamber.chamberNumber() < chamberCount());
    VEXOR_EXPECTS(index.position < populationCount());
    const auto& samples = m_experiment->chamber(chamber).channelSamples();
    if (!samples.empty()) {
        const double first = samples.begin()->second.dilution;
        if (std::all_of(samples.begin(), samples.end(),
                        [first](const auto& entry) { return entry.second.dilution == first; })) {
            return first;
        }
    }
    if (const auto channel = singleChannelOfPopulation(index)) {
        return samples.at(*channel).dilution;
    }
    return boost::none;
}

std::vector<Population::Index> DropletData::populationsUsingChannel(std::size_t channel) const
{
    std::vector<Population::Index> users;
    for (std::size_t position = 0; position < populationCount(); ++position) {
        const Population::Index index{position};
        if (channelsOfPopulation(m_experiment->zoning(), population(index)).count(channel) != 0) {
            users.push_back(index);
        }
    }
    return users;
}

ChannelValueRanges DropletData::channelValueRanges() const
{
    const auto buffers = m_pipelines->buffers();
    const auto channels = channelIds();
    std::lock_guard<std::mutex> guard(m_ranges_mutex);
    const bool sameChannels = m_ranges.size() == channels.size() &&
                              std::equal(channels.begin(), channels.end(), m_ranges.begin(),
                                         [](std::size_t channel, const auto& entry) { return channel == entry.first; });
    if (!sameChannels || !buffers || m_ranges_buffers.lock() != buffers) {
        m_ranges = rangesOf(buffers, channels);
        m_ranges_buffers = buffers;
    }
    VEXOR_ENSURES(m_ranges.size() == channels.size());
    return m_ranges;
}

QList<AxisParameter> DropletData::axisParameters() const
{
    const auto ranges = channelValueRanges();
    const bool applied = isCompensationApplied();
    QList<AxisParameter> parameters;
    for (const auto& [channel, record] : m_experiment->channels()) {
        AxisParameter parameter;
        parameter.channel_id = channel;
        parameter.fluorophore_id = QString::fromStdWString(record.fluorophoreId);
        parameter.title = QString::fromStdWString(record.name);
        if (applied) {
            parameter.title =
                QObject::tr("%1", "translation added in case information is to be added to the plots axes")
                    .arg(parameter.fluorophore_id, 0, QLatin1Char(' '));
            if (!record.targetId.empty()) {
                parameter.title += QStringLiteral("  ( ") + QString::fromStdWString(record.targetId) + QStringLiteral(" )");
            }
        }
        const auto& range = ranges.at(channel);
        parameter.minimum = range.first;
        parameter.maximum = range.second;
        parameters.append(parameter);
    }
    return parameters;
}

namespace {

// The chambers of the experiment from `first` on, each with its polygons (polygons[k] for
// chamber first + k, where there is such a list).
void addChambersToPipelines(DropletPipelines& pipelines, const Experiment& experiment, std::size_t first,
                            const std::vector<LibUtils::PolygonContainer_t>& polygons)
{
    for (std::size_t k = 0; first + k < experiment.chamberCount(); ++k) {
        pipelines.addChamber(*experiment.chambers()[first + k]);
        if (k < polygons.size()) {
            for (const auto& polygon : polygons[k]) {
                pipelines.addExclusionPolygon(first + k, polygon);
            }
        }
    }
}

} // namespace

DropletData::PreparedExperiment DropletData::prepareExperiment(ExperimentContent&& content)
{
    PreparedExperiment prepared;
    prepared.experiment = std::make_unique<Experiment>(std::move(content.experiment));
    prepared.pipelines = buildPipelines(*prepared.experiment, content.exclusionPolygons, content.compensation,
                                        prepared.experiment->zoning());
    return prepared;
}

std::unique_ptr<DropletPipelines> DropletData::buildPipelines(const Experiment& experiment,
                                                              const std::vector<LibUtils::PolygonContainer_t>& polygons,
                                                              const LibOrvid::CompensationWithName& compensation,
                                                              const Zoning::Zoning& zoning)
{
    auto pipelines = std::make_unique<DropletPipelines>();
    pipelines->disableUpdates();
    addChambersToPipelines(*pipelines, experiment, 0, polygons);
    pipelines->setCompensationAndZoning(compensation, zoning);
    return pipelines;
}

void DropletData::installExperiment(PreparedExperiment&& prepared) noexcept
{
    // The old pipelines go first: their chains refer to the old experiment's chambers.
    installPipelines(std::move(prepared.pipelines));
    m_experiment = std::move(prepared.experiment);
}

void DropletData::installPipelines(std::unique_ptr<DropletPipelines> pipelines) noexcept
{
    m_pipelines = std::move(pipelines);
}

void DropletData::mergeExperiment(ExperimentContent&& content)
{
    const std::size_t first = m_experiment->chamberCount();
    m_pipelines->disableUpdates();
    m_experiment->appendExperiment(std::move(content.experiment));
    addChambersToPipelines(*m_pipelines, *m_experiment, first, content.exclusionPolygons);
    rebuildPipelines();
}

void DropletData::rebuildPipelines()
{
    const auto inForce = m_pipelines->compensation();
    m_pipelines->setCompensationAndZoning(inForce, m_experiment->zoning());
}

void DropletData::dropChambersFrom(std::size_t first)
{
    m_pipelines->disableUpdates();
    while (m_pipelines->chamberCount() > first) {
        m_pipelines->removeChamber(m_pipelines->chamberCount() - 1);
    }
    while (m_experiment->chamberCount() > first) {
        m_experiment->removeChamber(LibOrvid::Index(m_experiment->chamberCount() - 1));
    }
}

void DropletData::removeChambers(const std::vector<LibOrvid::Index>& chambers)
{
    m_pipelines->disableUpdates();
    for (const auto& chamber : chambers) {
        LibUtils::log(L"Removing chamber " + std::to_wstring(chamber.chamberNumber()), LibUtils::Info);
        m_pipelines->removeChamber(chamber.chamberNumber());
        m_experiment->removeChamber(chamber);
    }
    m_pipelines->enableUpdates();
}

void DropletData::writeExperimentFile(ExperimentFileWriter& writer)
{
    const std::wstring kept = m_experiment->path();
    m_experiment->setPath(experimentFilePathFor(QString::fromStdWString(kept)).toStdWString());
    const auto polygons = exclusionPolygonLists();
    VEXOR_EXPECTS(polygons.size() == chamberCount());
    try {
        writer.write(*m_experiment, compensation(), polygons, QString::fromStdWString(m_experiment->path()));
    } catch (...) {
        m_experiment->setPath(kept);
        throw;
    }
}

void DropletData::writeExperimentFileAs(ExperimentFileWriter& writer, const QString& path)
{
    const std::wstring keptPath = m_experiment->path();
    const std::wstring keptName = m_experiment->name();
    const QString written = experimentFilePathFor(path);
    m_experiment->setPath(written.toStdWString());
    m_experiment->setName(QFileInfo(written).completeBaseName().toStdWString());
    const auto polygons = exclusionPolygonLists();
    VEXOR_EXPECTS(polygons.size() == chamberCount());
    try {
        writer.write(*m_experiment, compensation(), polygons, written);
    } catch (...) {
        m_experiment->setPath(keptPath);
        m_experiment->setName(keptName);
        throw;
    }
}

} // namespace Vostra::LibOrvidQt::Data
