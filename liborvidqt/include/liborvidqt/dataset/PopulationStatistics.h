#pragma once
// Droplet counts, Poisson concentration with its 95 % interval, stock values and separability
// of every population in every chamber.

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/population/Population.h"

#include <QList>
#include <QObject>

#include <cstddef>
#include <cstdint>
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

// One table row per chamber, one cell per population. The data set keeps the table in step
// with its experiment; chamber and population indexes outside it are contract violations
// (chamberDropletCount answers 0 instead).
//
// Every chamber is computed in one walk over its processed droplets for all populations at
// once; chambers run in parallel on Qt's global thread pool.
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

    const PopulationStatistics& statistics(const LibOrvid::Index& chamber, Population::Index population) const;
    std::uint64_t chamberDropletCount(const LibOrvid::Index& chamber) const;
    bool isConsistent() const;

    // populationUpdated for every population, in ascending order; for one population.
    void announceAll();
    void announce(Population::Index population);

signals:
    void populationUpdated(Vostra::LibOrvidQt::Population::Index population_index);

private:
    struct Row {
        std::uint64_t droplet_count = 0;
        std::vector<PopulationStatistics> cells;
    };
    // Rows sized before; the listed cells of the listed chambers, chambers in parallel.
    void computeCells(const std::vector<std::size_t>& chambers, const std::vector<Population::Index>& populations);

    const DropletData* m_data;
    std::vector<Row> m_table;
};

} // namespace Vostra::LibOrvidQt::Data
