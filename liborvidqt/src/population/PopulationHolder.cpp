/*
 * Keeps an ordered list of populations whose Index is simply the position in the vector, checked
 * by contract before each access.
 */
#include "liborvidqt/population/PopulationHolder.h"

#include "libutils/Contract.h"

#include <gsl/narrow>

#include <utility>

namespace Vostra::LibOrvidQt::Population {

PopulationHolder::PopulationHolder(std::vector<Population>&& populations) : m_populations(std::move(populations)) {}

Index PopulationHolder::add()
{
    m_populations.emplace_back();
    return Index(m_populations.size() - 1);
}

const Population& PopulationHolder::at(Index index) const
{
    VEXOR_EXPECTS(index.position < m_populations.size());
    return m_populations[index.position];
}

Population& PopulationHolder::at(Index index)
{
    VEXOR_EXPECTS(index.position < m_populations.size());
    return m_populations[index.position];
}

// Later populations move down one place, so Index values held for them must be lowered by one;
// references into the list become invalid too.
void PopulationHolder::remove(Index index)
{
    VEXOR_EXPECTS(index.position < m_populations.size());
    m_populations.erase(m_populations.begin() + gsl::narrow<int>(index.position));
}

} // namespace Vostra::LibOrvidQt::Population
