#pragma once

#include "liborvidqt/population/Population.h"

#include <cstddef>
#include <vector>

namespace Vostra::LibOrvidQt::Population {

// The experiment's populations in creation order; a population's Index is its position.
// An index not below the size is a contract violation.
class PopulationHolder {
public:
    PopulationHolder() = default;
    explicit PopulationHolder(std::vector<Population>&& populations);

    // Appends a new, empty record and returns its index.
    Index add();
    std::size_t size() const { return m_populations.size(); }
    const Population& at(Index index) const;
    Population& at(Index index);
    // The later populations move down by one; gsl::narrowing_error beyond the int range.
    void remove(Index index);

private:
    std::vector<Population> m_populations;
};

} // namespace Vostra::LibOrvidQt::Population
