#pragma once
// Droplet counts, Poisson concentration with its 95 % interval, stock values and separability
// of every population in every chamber.

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/pipeline/BufferModel.h"
#include "liborvidqt/population/Population.h"

#include <QList>
#include <QObject>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vostra::LibOrvidQt::Data {

class DropletData;

struct PopulationStatistics {
    std::uint64_t positives = 0;
    std::uint64_t negatives = 0;
    double concentration = 0.0;
    double concentration_lower_bound = 0.0;
    double concentration_upper_bound = 0.0;
    double relative_uncertainty = 0.0;
    double stock_concentration = 0.0;
    double stock_lower_bound = 0.0;
    double stock_upper_bound = 0.0;
    double stock_relative_uncertainty = 0.0;
    double separability_score = 0.0;
};

// One state of the statistics of every population in every chamber: one row per chamber, one
// cell per population. A published table never changes; a reader that holds it keeps it, whole
// and consistent, however the statistics move on.
class PopulationStatisticsTable {
public:
    struct Row {
        std::uint64_t droplet_count = 0;
        std::vector<PopulationStatistics> cells;
    };

    std::size_t chamberCount() const { return m_rows.size(); }
    const std::vector<Row>& rows() const { return m_rows; }
    // Chamber and population inside the table (contracts).
    const PopulationStatistics& statistics(const LibOrvid::Index& chamber, Population::Index population) const;
    // 0 for a chamber beyond the table.
    std::uint64_t chamberDropletCount(const LibOrvid::Index& chamber) const;
    // The processed droplets the table was computed from, while anybody still holds them; empty
    // once they are gone (the pipelines published newer buffers and every reader let them go).
    DropletPipeline::BufferList sourceBuffers() const { return m_source.lock(); }

private:
    friend class PopulationStatisticsComputer;

    std::vector<Row> m_rows;
    std::weak_ptr<const DropletPipeline::AggregatorModel> m_source;
};

using PublishedStatistics = std::shared_ptr<const PopulationStatisticsTable>;

// Computes the statistics table of the data set's experiment and publishes it. The data set
// keeps the table in step with its experiment; chamber and population indexes outside it are
// contract violations (chamberDropletCount answers 0 instead).
//
// Every change builds a fresh table (a recomputation, or a copy with the change) and publishes
// it whole; `table` may be called from any thread at any time. Every other member runs on the
// thread that edits the data set.
//
// Every chamber's processed droplets are read once into columns (values per channel, zone
// lists), which are kept while the chamber's buffer stands and walked for every population;
// chambers run in parallel on Qt's global thread pool.
namespace Detail {
class ChamberColumnCache;
}

class PopulationStatisticsComputer : public QObject {
    Q_OBJECT
public:
    // `data` outlives the computer (contract: not null).
    PopulationStatisticsComputer(const DropletData* data, QObject* parent);
    ~PopulationStatisticsComputer() override;

    // Every chamber of the pipelines; then populationUpdated for each population.
    void recomputeAll();
    // The chambers' rows only; then populationUpdated for each population.
    void recomputeChambers(const std::vector<std::size_t>& chambers);
    // Every chamber's cell of the population; then populationUpdated(population).
    void recomputePopulation(Population::Index population);
    // The one cell; then populationUpdated(population).
    void updateStatistics(const LibOrvid::Index& chamber, Population::Index population);
    // After the population was appended to the experiment: every row gets its cell.
    void addPopulation();
    // After the population left the experiment: later cells move down. No signal.
    void removePopulation(Population::Index population);
    // After the chambers left the experiment, numbers in descending order. No signal.
    void removeChambers(const std::vector<LibOrvid::Index>& chambers);

    // The table published last.
    PublishedStatistics table() const;
    // A copy of the cell of the table published last.
    PopulationStatistics statistics(const LibOrvid::Index& chamber, Population::Index population) const;
    std::uint64_t chamberDropletCount(const LibOrvid::Index& chamber) const;
    bool isConsistent() const;

    // populationUpdated for every population, in ascending order; for one population.
    void announceAll();
    void announce(Population::Index population);

signals:
    void populationUpdated(Vostra::LibOrvidQt::Population::Index population_index);

private:
    using Row = PopulationStatisticsTable::Row;
    // A copy of the published table, to change and publish.
    std::shared_ptr<PopulationStatisticsTable> draft() const;
    // `table` sized before; the listed cells of the listed chambers, chambers in parallel, from
    // the buffers the pipelines publish now.
    void computeCells(PopulationStatisticsTable& table, const std::vector<std::size_t>& chambers,
                      const std::vector<Population::Index>& populations) const;
    void publish(std::shared_ptr<PopulationStatisticsTable> table);

    const DropletData* m_data;
    std::shared_ptr<const PopulationStatisticsTable> m_published;
    std::unique_ptr<Detail::ChamberColumnCache> m_columns;
};

} // namespace Vostra::LibOrvidQt::Data
