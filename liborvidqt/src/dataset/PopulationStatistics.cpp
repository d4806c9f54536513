#include "liborvidqt/dataset/PopulationStatistics.h"

#include "ChamberWalk.h"

#include "liborvid/analysis/Poisson.h"
#include "liborvidqt/dataset/DropletData.h"
#include "liborvidqt/pipeline/CallerSharedLoop.h"
#include "libutils/Contract.h"

#include <gsl/narrow>

#include <algorithm>
#include <atomic>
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

std::vector<std::size_t> allChambers(const PopulationStatisticsTable& table)
{
    std::vector<std::size_t> chambers(table.chamberCount());
    std::iota(chambers.begin(), chambers.end(), std::size_t{0});
    return chambers;
}

} // namespace

const PopulationStatistics& PopulationStatisticsTable::statistics(const LibOrvid::Index& chamber,
                                                                  Population::Index population) const
{
    VEXOR_EXPECTS(chamber.chamberNumber() < m_rows.size());
    const auto& row = m_rows[chamber.chamberNumber()];
    VEXOR_EXPECTS(population.position < row.cells.size());
    return row.cells[population.position];
}

std::uint64_t PopulationStatisticsTable::chamberDropletCount(const LibOrvid::Index& chamber) const
{
    return chamber.chamberNumber() < m_rows.size() ? m_rows[chamber.chamberNumber()].droplet_count : 0;
}

PopulationStatisticsComputer::PopulationStatisticsComputer(const DropletData* data, QObject* parent)
    : QObject(parent), m_data(data), m_published(std::make_shared<PopulationStatisticsTable>()),
      m_columns(std::make_unique<Detail::ChamberColumnCache>())
{
    VEXOR_EXPECTS(data != nullptr);
}

PopulationStatisticsComputer::~PopulationStatisticsComputer() = default;

PublishedStatistics PopulationStatisticsComputer::table() const
{
    return std::atomic_load(&m_published);
}

std::shared_ptr<PopulationStatisticsTable> PopulationStatisticsComputer::draft() const
{
    // Only the editing thread publishes: the table it reads here is the last one.
    return std::make_shared<PopulationStatisticsTable>(*table());
}

void PopulationStatisticsComputer::publish(std::shared_ptr<PopulationStatisticsTable> table)
{
    // The replaced table is freed here unless a reader still holds it.
    std::atomic_store(&m_published, std::shared_ptr<const PopulationStatisticsTable>(std::move(table)));
}

void PopulationStatisticsComputer::computeCells(PopulationStatisticsTable& table,
                                                const std::vector<std::size_t>& chambers,
                                                const std::vector<Population::Index>& populations) const
{
    const auto buffers = m_data->pipelines().buffers();
    const auto inputs = walkInputsOf(*m_data, populations);
    const double volume = m_data->dropletVolume();
    VEXOR_EXPECTS(buffers != nullptr);
    m_columns->keepFirst(buffers->size());
    const auto compute = [&](std::size_t chamber) {
        VEXOR_EXPECTS(chamber < buffers->size());
        const auto buffer = buffers->sharedBuffer(chamber);
        auto& row = table.m_rows[chamber];
        row.droplet_count = buffer->droplets().size();
        row.cells.resize(m_data->populationCount());
        const auto walks = Detail::walkChamber(m_columns->columnsOf(chamber, buffer), inputs);
        const LibOrvid::Index index(chamber);
        for (std::size_t i = 0; i < populations.size(); ++i) {
            const double dilution = m_data->populationDilution(index, populations[i]).value_or(1.0);
            row.cells[populations[i].position] = statisticsOf(walks[i], volume, dilution);
        }
    };
    if (chambers.size() == 1) {
        compute(chambers.front());
    } else {
        forEachPositionSharedWithPool(chambers.size(), [&](std::size_t at) { compute(chambers[at]); });
    }
    table.m_source = buffers;
}

void PopulationStatisticsComputer::recomputeAll()
{
    auto fresh = std::make_shared<PopulationStatisticsTable>();
    fresh->m_rows.resize(m_data->pipelines().chamberCount());
    computeCells(*fresh, allChambers(*fresh), allPopulations(*m_data));
    publish(std::move(fresh));
    announceAll();
}

void PopulationStatisticsComputer::recomputeChambers(const std::vector<std::size_t>& chambers)
{
    auto next = draft();
    next->m_rows.resize(m_data->pipelines().chamberCount());
    computeCells(*next, chambers, allPopulations(*m_data));
    publish(std::move(next));
    announceAll();
}

void PopulationStatisticsComputer::recomputePopulation(Population::Index population)
{
    VEXOR_EXPECTS(population.position < m_data->populationCount());
    auto next = draft();
    computeCells(*next, allChambers(*next), {population});
    publish(std::move(next));
    emit populationUpdated(population);
}

void PopulationStatisticsComputer::updateStatistics(const LibOrvid::Index& chamber, Population::Index population)
{
    VEXOR_EXPECTS(population.position < m_data->populationCount());
    auto next = draft();
    VEXOR_EXPECTS(chamber.chamberNumber() < next->chamberCount());
    computeCells(*next, {chamber.chamberNumber()}, {population});
    publish(std::move(next));
    emit populationUpdated(population);
}

void PopulationStatisticsComputer::addPopulation()
{
    auto next = draft();
    VEXOR_EXPECTS(next->chamberCount() == m_data->chamberCount());
    const Population::Index added(m_data->populationCount() - 1);
    for (const auto& row : next->rows()) {
        VEXOR_EXPECTS(row.cells.size() == added.position);
    }
    computeCells(*next, allChambers(*next), {added});
    publish(std::move(next));
    VEXOR_ENSURES(isConsistent());
    emit populationUpdated(added);
}

void PopulationStatisticsComputer::removePopulation(Population::Index population)
{
    const auto position = gsl::narrow<std::int32_t>(population.position);
    auto next = draft();
    for (auto& row : next->m_rows) {
        VEXOR_EXPECTS(population.position < row.cells.size());
        row.cells.erase(row.cells.begin() + position);
    }
    publish(std::move(next));
    VEXOR_ENSURES(isConsistent());
}

void PopulationStatisticsComputer::removeChambers(const std::vector<LibOrvid::Index>& chambers)
{
    auto next = draft();
    for (const auto& chamber : chambers) {
        const auto position = gsl::narrow<std::int32_t>(chamber.chamberNumber());
        VEXOR_EXPECTS(chamber.chamberNumber() < next->chamberCount());
        next->m_rows.erase(next->m_rows.begin() + position);
    }
    // The remaining rows are those of the buffers that the remaining chambers keep.
    next->m_source = m_data->pipelines().buffers();
    publish(std::move(next));
}

PopulationStatistics PopulationStatisticsComputer::statistics(const LibOrvid::Index& chamber,
                                                              Population::Index population) const
{
    return table()->statistics(chamber, population);
}

std::uint64_t PopulationStatisticsComputer::chamberDropletCount(const LibOrvid::Index& chamber) const
{
    return table()->chamberDropletCount(chamber);
}

bool PopulationStatisticsComputer::isConsistent() const
{
    const auto populations = m_data->populationCount();
    const auto current = table();
    return current->chamberCount() == m_data->chamberCount() &&
           std::all_of(current->rows().begin(), current->rows().end(),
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
