#pragma once
// Experiments of known positive counts, for the result plots and what they compute: one
// channel, one population, and per chamber a droplet count, a positive count and a dilution.

#include "liborvidqt/data/Experiment.h"

#include <QString>

#include <cstddef>
#include <vector>

namespace Vostra::TestSupport {

struct ChamberCounts {
    std::size_t droplets = 0;
    std::size_t positives = 0;
    double dilution = 1.0;
};

// The population of experimentWithPositiveCounts.
inline const QString countedPopulationName = QStringLiteral("Blue target");
inline const QString countedPopulationColor = QStringLiteral("#2B4B9B");

// An experiment "Test" over channel 0 with one chamber per entry (as experimentWithChambers):
// its first `positives` droplets at 8000, the others at 1000, and the dilution of its channel
// sample; a common threshold of 4000; one population, countedPopulationName in
// countedPopulationColor, of the positive zone.
LibOrvidQt::Data::Experiment experimentWithPositiveCounts(const std::vector<ChamberCounts>& chambers);

} // namespace Vostra::TestSupport
