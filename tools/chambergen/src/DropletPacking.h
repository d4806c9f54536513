#pragma once
// Droplets as they settle in a chamber: a jittered hexagonal lattice with vacancies, gaps,
// a spread of diameters, and optionally coalesced pairs.

#include "ChamberLayout.h"
#include "chambergen/ChamberGenerator.h"

#include <random>
#include <vector>

namespace Vostra::ChamberGen {

struct PlacedDroplet {
    cv::Point2d centre;
    double radius = 0.0;     // the half-width of a coalesced droplet
    double halfLength = 0.0; // along `axis`; equals radius for a round droplet
    cv::Point2d axis{1.0, 0.0};
    bool coalesced = false;
    bool saturated = false;
    std::vector<bool> positive;
};

std::vector<PlacedDroplet> packDroplets(const ChamberSpec& spec, const ChamberLayout& layout, std::mt19937_64& random);

} // namespace Vostra::ChamberGen
