#include "liborvidqt/data/ZoneAndPopulationManager.h"

#include "libutils/Contract.h"

#include <stdexcept>

namespace Vostra::LibOrvidQt {

ZoneAndPopulationManager::ZoneAndPopulationManager()
    : m_zonings(std::make_unique<std::pair<Zoning::Zoning, Zoning::Zoning>>()),
      m_populations(std::make_unique<Population::PopulationHolder>())
{
}

ZoneAndPopulationManager::ZoneAndPopulationManager(const std::vector<std::size_t>& channels)
    : m_zonings(std::make_unique<std::pair<Zoning::Zoning, Zoning::Zoning>>(
          Zoning::PosNegThreshold(channels, 0, false), Zoning::PosNegThreshold(channels, 0, false))),
      m_populations(std::make_unique<Population::PopulationHolder>())
{
}

ZoneAndPopulationManager::ZoneAndPopulationManager(ZoneAndPopulationManager&&) noexcept = default;
ZoneAndPopulationManager& ZoneAndPopulationManager::operator=(ZoneAndPopulationManager&&) noexcept = default;
ZoneAndPopulationManager::~ZoneAndPopulationManager() = default;

void ZoneAndPopulationManager::applyTemporaryZoning()
{
    zoning() = temporaryZoning();
}

void ZoneAndPopulationManager::resetTemporaryZoning()
{
    temporaryZoning() = zoning();
}

void ZoneAndPopulationManager::resetZoning(Zoning::Zoning newZoning)
{
    while (populationCount() != 0) {
        removePopulation(Population::Index(0));
    }
    zoning() = newZoning;
    temporaryZoning() = newZoning;
}

Population::Index ZoneAndPopulationManager::addPopulation()
{
    return m_populations->add();
}

Population::Population& ZoneAndPopulationManager::population(Population::Index index)
{
    if (index.position >= populationCount()) {
        throw std::out_of_range("invalid population index");
    }
    return m_populations->at(index);
}

const Population::Population& ZoneAndPopulationManager::population(Population::Index index) const
{
    if (index.position >= populationCount()) {
        throw std::out_of_range("invalid population index");
    }
    return m_populations->at(index);
}

void ZoneAndPopulationManager::removePopulation(Population::Index index)
{
    VEXOR_EXPECTS(index.position < populationCount());
    m_populations->remove(index);
}

ZoningAndPopulations ZoneAndPopulationManager::zoningAndPopulations() const
{
    return ZoningAndPopulations{zoning(), *m_populations};
}

void ZoneAndPopulationManager::setZoningAndPopulations(ZoningAndPopulations&& content)
{
    zoning() = content.zoning;
    temporaryZoning() = content.zoning;
    m_populations = std::make_unique<Population::PopulationHolder>(std::move(content.populations));
}

} // namespace Vostra::LibOrvidQt
