#pragma once

#include "liborvidqt/population/PopulationHolder.h"
#include "liborvidqt/zoning/Zoning.h"

namespace Vostra::LibOrvidQt {

// The content of a zoning-and-populations file: a zoning and the populations over its zones.
struct ZoningAndPopulations {
    Zoning::Zoning zoning;
    Population::PopulationHolder populations;
};

} // namespace Vostra::LibOrvidQt
