#include "liborvidqt/dataset/PooledPopulationStatistics.h"

#include "liborvid/analysis/Poisson.h"
#include "liborvidqt/dataset/DropletData.h"
#include "libutils/Contract.h"

namespace Vostra::LibOrvidQt {

PooledPopulationStatistics::PooledPopulationStatistics(const Data::DropletData* dataSet,
                                                       Population::Index population,
                                                       const std::vector<LibOrvid::Index>* rowChambers)
    : m_data_set(dataSet), m_population(population), m_row_chambers(rowChambers)
{
    VEXOR_EXPECTS(dataSet != nullptr && rowChambers != nullptr && !rowChambers->empty());
    m_dilution = m_data_set->populationDilution(rowChambers->front(), population).value_or(1.0);
    m_positives = positiveCount();
    m_negatives = negativeCount();
}

double PooledPopulationStatistics::volume() const
{
    return m_data_set->dropletVolume();
}

double PooledPopulationStatistics::concentration() const
{
    return LibOrvid::Analysis::concentration(volume(), static_cast<double>(m_positives), total()) * m_dilution;
}

double PooledPopulationStatistics::concentrationMin() const
{
    return LibOrvid::Analysis::concentrationLowerBound(volume(), static_cast<double>(m_positives), total()) *
           m_dilution;
}

double PooledPopulationStatistics::concentrationMax() const
{
    return LibOrvid::Analysis::concentrationUpperBound(volume(), static_cast<double>(m_positives), total()) *
           m_dilution;
}

double PooledPopulationStatistics::relativeUncertainty() const
{
    return LibOrvid::Analysis::relativeUncertainty(volume(), static_cast<double>(m_positives), total());
}

std::uint64_t PooledPopulationStatistics::positiveCount() const
{
    std::uint64_t sum = 0;
    for (const auto& chamber : *m_row_chambers) {
        sum += m_data_set->populationStatistics(chamber, m_population).positives;
    }
    return sum;
}

std::uint64_t PooledPopulationStatistics::negativeCount() const
{
    std::uint64_t sum = 0;
    for (const auto& chamber : *m_row_chambers) {
        sum += m_data_set->populationStatistics(chamber, m_population).negatives;
    }
    return sum;
}

std::uint64_t PooledPopulationStatistics::dropletCount() const
{
    std::uint64_t sum = 0;
    for (const auto& chamber : *m_row_chambers) {
        sum += m_data_set->chamberDropletCount(chamber);
    }
    return sum;
}

} // namespace Vostra::LibOrvidQt
