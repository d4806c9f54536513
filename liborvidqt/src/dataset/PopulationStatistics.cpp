#include "liborvidqt/dataset/PopulationStatistics.h"

#include "ChamberWalk.h"

#include "liborvid/analysis/Poisson.h"
#include "liborvidqt/dataset/DropletData.h"
#include "libutils/Contract.h"

#include <QtConcurrent/QtConcurrentMap>

#include <gsl/narrow>

#include <numeric>

namespace Vostra::LibOrvidQt::Data {

namespace {

PopulationStatistics statisticsOf(const Detail::PopulationWalkResult& walk, double volume, double dilution)
{
    using namespace LibOrvid::Analysis;
    const auto k = static_cast<double>(walk.positives);
    const auto total = static_cast<double>(walk.positives + walk.negatives);
    PopulationStatistics result;
    result.positives = walk.positives;
    result.negatives = walk.negatives;
    result.concentration = concentration(volume, k, total);
    result.concentration_lower_bound = concentrationLowerBound(volume, k, total);
    result.concentration_upper_bound = concentrationUpperBound(volume, k, total);
    result.relative_uncertainty = relativeUncertainty(volume, k, total);
    result.stock_concentration = dilution * result.concentration;
    result.stock_lower_bound = dilution * result.concentration_lower_bound;
    result.stock_upper_bound = dilution * result.concentration_upper_bound;
    result.stock_relative_uncertainty = result.relative_uncertainty;
    result.separability_score = walk.separability.score;
    return result;
}

std::vector<Detail::PopulationWalkInput> walkInputsOf(const DropletData& data,
                                                      const std::vector<Population::Index>& populations)
{
    std::vector<Detail::PopulationWalkInput> inputs;
    for (const auto index : populations) {
        const auto& population = data.population(index);
        inputs.push_back({&population, channelsOfPopulation(data.experiment().zoning(), population)});
    }
    return inputs;
}

std::vector<Population::Index> allPopulations(const DropletData& data)
{
    std::vector<Population::Index> populations;
    for (std::size_t p = 0; p < data.populationCount(); ++p) {
        populations.emplace_back(p);
    }
    return populations;
}

} // namespace

PopulationStatisticsComputer::PopulationStatisticsComputer(const DropletData* data, QObject* parent)
    : QObject(parent), m_data(data)
{
    VEXOR_EXPECTS(data != nullptr);
}

PopulationStatisticsComputer::~PopulationStatisticsComputer() = default;

void PopulationStatisticsComputer::computeCells(const std::vector<std::size_t>& chambers,
                                                const std::vector<Population::Index>& populations)
{
    const auto buffers = m_data->pipelines().buffers();
    const auto inputs = walkInputsOf(*m_data, populations);
    const double volume = m_data->dropletVolume();
    const auto compute = [&](std::size_t chamber) {
        VEXOR_EXPECTS(buffers && chamber < buffers->size());
        const auto& droplets = buffers->droplets(chamber);
        auto& row = m_table[chamber];
        row.droplet_count = droplets.size();
        row.cells.resize(m_data->populationCount());
        const auto walks = Detail::walkChamber(droplets, inputs);
        const LibOrvid::Index index(chamber);
        for (std::size_t i = 0; i < populations.size(); ++i) {
            const double dilution = m_data->populationDilution(index, populations[i]).value_or(1.0);
            row.cells[populations[i].position] = statisticsOf(walks[i], volume, dilution);
        }
    };
    if (chambers.size() == 1) {
        compute(chambers.front());
    } else {
        QtConcurrent::blockingMap(chambers, compute);
    }
}

void PopulationStatisticsComputer::recomputeAll()
{
    m_table.resize(m_data->pipelines().chamberCount());
    std::vector<std::size_t> chambers(m_table.size());
    std::iota(chambers.begin(), chambers.end(), std::size_t{0});
    computeCells(chambers, allPopulations(*m_data));
    announceAll();
}

void PopulationStatisticsComputer::recomputeChambers(const std::vector<std::size_t>& chambers)
{
    m_table.resize(m_data->pipelines().chamberCount());
    computeCells(chambers, allPopulations(*m_data));
    announceAll();
}

void PopulationStatisticsComputer::recomputePopulation(Population::Index population)
{
    VEXOR_EXPECTS(population.position < m_data->populationCount());
    std::vector<std::size_t> chambers(m_table.size());
    std::iota(chambers.begin(), chambers.end(), std::size_t{0});
    computeCells(chambers, {population});
    emit populationUpdated(population);
}

void PopulationStatisticsComputer::updateStatistics(const LibOrvid::Index& chamber, Population::Index population)
{
    VEXOR_EXPECTS(population.position < m_data->populationCount());
    VEXOR_EXPECTS(chamber.chamberNumber() < m_table.size());
    computeCells({chamber.chamberNumber()}, {population});
    emit populationUpdated(population);
}

void PopulationStatisticsComputer::addPopulation()
{
    VEXOR_EXPECTS(m_table.size() == m_data->chamberCount());
    const Population::Index added(m_data->populationCount() - 1);
    for (auto& row : m_table) {
        VEXOR_EXPECTS(row.cells.size() == added.position);
    }
    std::vector<std::size_t> chambers(m_table.size());
    std::iota(chambers.begin(), chambers.end(), std::size_t{0});
    computeCells(chambers, {added});
    VEXOR_ENSURES(isConsistent());
    emit populationUpdated(added);
}

void PopulationStatisticsComputer::removePopulation(Population::Index population)
{
    const auto position = gsl::narrow<std::int32_t>(population.position);
    for (auto& row : m_table) {
        VEXOR_EXPECTS(population.position < row.cells.size());
        row.cells.erase(row.cells.begin() + position);
    }
    VEXOR_ENSURES(isConsistent());
}

void PopulationStatisticsComputer::removeChambers(const std::vector<LibOrvid::Index>& chambers)
{
    for (const auto& chamber : chambers) {
        const auto position = gsl::narrow<std::int32_t>(chamber.chamberNumber());
        VEXOR_EXPECTS(chamber.chamberNumber() < m_table.size());
        m_table.erase(m_table.begin() + position);
    }
}

const PopulationStatistics& PopulationStatisticsComputer::statistics(const LibOrvid::Index& chamber,
                                                                     Population::Index population) const
{
    VEXOR_EXPECTS(chamber.chamberNumber() < m_table.size());
    const auto& row = m_table[chamber.chamberNumber()];
    VEXOR_EXPECTS(population.position < row.cells.size());
    return row.cells[population.position];
}

std::uint64_t PopulationStatisticsComputer::chamberDropletCount(const LibOrvid::Index& chamber) const
{
    return chamber.chamberNumber() < m_table.size() ? m_table[chamber.chamberNumber()].droplet_count : 0;
}

bool PopulationStatisticsComputer::isConsistent() const
{
    const auto populations = m_data->populationCount();
    return m_table.size() == m_data->chamberCount() &&
           std::all_of(m_table.begin(), m_table.end(),
                       [populations](const Row& row) { return row.cells.size() == populations; });
}

void PopulationStatisticsComputer::announce(Population::Index population)
{
    emit populationUpdated(population);
}

void PopulationStatisticsComputer::announceAll()
{
    for (std::size_t p = 0; p < m_data->populationCount(); ++p) {
        emit populationUpdated(Population::Index(p));
    }
}

} // namespace Vostra::LibOrvidQt::Data
