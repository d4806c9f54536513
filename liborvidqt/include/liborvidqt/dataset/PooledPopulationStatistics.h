#pragma once
// The figures of one population over the chambers of a table row: counts summed over the
// chambers, Poisson values from the sums, scaled by the first chamber's dilution.

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/population/Population.h"

#include <cstdint>
#include <vector>

namespace Vostra::LibOrvidQt {

namespace Data {
class DropletData;
}

class PooledPopulationStatistics {
public:
    // The data set and the chamber list (not empty: contract) outlive the object.
    PooledPopulationStatistics(const Data::DropletData* dataSet, Population::Index population,
                               const std::vector<LibOrvid::Index>* rowChambers);

    double concentration() const;
    double concentrationMin() const;
    double concentrationMax() const;
    // Not scaled by the dilution.
    double relativeUncertainty() const;
    std::uint64_t positiveCount() const;
    std::uint64_t negativeCount() const;
    // The processed droplets of the chambers, whatever zones they lie in.
    std::uint64_t dropletCount() const;

private:
    double volume() const;
    double total() const { return static_cast<double>(m_positives + m_negatives); }

    const Data::DropletData* m_data_set;
    Population::Index m_population;
    const std::vector<LibOrvid::Index>* m_row_chambers;
    double m_dilution = 1.0;
    std::uint64_t m_positives = 0;
    std::uint64_t m_negatives = 0;
};

} // namespace Vostra::LibOrvidQt
