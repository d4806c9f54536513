/*
 * Builds a Population by moving in the zone numbers and name and copying the colour.
 */
#include "liborvidqt/population/Population.h"

#include <utility>

namespace Vostra::LibOrvidQt::Population {

Population::Population(std::vector<std::size_t>&& zones, QString name, QColor color)
    : name(std::move(name)), color(color), zones(std::move(zones))
{
}

} // namespace Vostra::LibOrvidQt::Population
