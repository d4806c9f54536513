#pragma once

#include "liborvidqt/data/ZoningAndPopulations.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Vostra::LibOrvidQt {

// The two zonings of an experiment and its populations. The current zoning classifies the
// droplets; the temporary zoning is the one the editors change until it is applied (it
// becomes current) or reset (it becomes the current one again).
//
// A zoning that changes its alternative, or is move-assigned, drops the slots connected to
// its change signal: listeners connect again after every operation that replaces zonings.
class ZoneAndPopulationManager {
public:
    // Both zonings default threshold zonings; no population.
    ZoneAndPopulationManager();
    // Both zonings threshold zonings over `channels`, no chamber, values not locked together.
    explicit ZoneAndPopulationManager(const std::vector<std::size_t>& channels);
    ZoneAndPopulationManager(ZoneAndPopulationManager&&) noexcept;
    ZoneAndPopulationManager& operator=(ZoneAndPopulationManager&&) noexcept;
    ZoneAndPopulationManager(const ZoneAndPopulationManager&) = delete;
    ZoneAndPopulationManager& operator=(const ZoneAndPopulationManager&) = delete;
    ~ZoneAndPopulationManager();

    Zoning::Zoning& zoning() { return m_zonings->first; }
    const Zoning::Zoning& zoning() const { return m_zonings->first; }
    Zoning::Zoning& temporaryZoning() { return m_zonings->second; }
    const Zoning::Zoning& temporaryZoning() const { return m_zonings->second; }

    // Current := copy of the temporary zoning (an equal threshold zoning fires nothing).
    void applyTemporaryZoning();
    // Temporary := copy of the current zoning.
    void resetTemporaryZoning();
    // Removes every population, then both zonings become copies of `zoning`.
    void resetZoning(Zoning::Zoning zoning);

    // Appends an empty population.
    Population::Index addPopulation();
    std::size_t populationCount() const { return m_populations->size(); }
    const Population::PopulationHolder& populations() const { return *m_populations; }
    // std::out_of_range past the end.
    Population::Population& population(Population::Index index);
    const Population::Population& population(Population::Index index) const;
    // Later populations move down one index; `index` below the count (contract).
    void removePopulation(Population::Index index);

    // Copies of the current zoning and of the population list.
    ZoningAndPopulations zoningAndPopulations() const;
    // Both zonings become copies of its zoning; its populations replace the list.
    void setZoningAndPopulations(ZoningAndPopulations&& content);

private:
    std::unique_ptr<std::pair<Zoning::Zoning, Zoning::Zoning>> m_zonings;
    std::unique_ptr<Population::PopulationHolder> m_populations;
};

} // namespace Vostra::LibOrvidQt
