#include "liborvid/analysis/StatisticsResult.h"

#include "liborvid/analysis/Poisson.h"

#include <cmath>

namespace Vostra::LibOrvid::Analysis {

ConcentrationEstimate::ConcentrationEstimate(double diameter, double positives, double total)
    : diameter(diameter), volume(dropletVolume(diameter) * 1e6),
      concentration(Analysis::concentration(dropletVolume(diameter), positives, total)),
      lowerBound(concentrationLowerBound(dropletVolume(diameter), positives, total)),
      upperBound(concentrationUpperBound(dropletVolume(diameter), positives, total)),
      relativeUncertainty(100.0 * Analysis::relativeUncertainty(dropletVolume(diameter), positives, total))
{
}

StatisticsResult::StatisticsResult(const DropletContainer_t& droplets, std::size_t channel, double dropDiameter,
                                   double resolution)
{
    double radiusSum = 0.0;
    for (const Droplet& droplet : droplets) {
        if (!droplet.isValid()) {
            continue;
        }
        ++dropletCount;
        if (droplet.isPositive(channel)) {
            ++positiveCount;
        }
        radiusSum += droplet.radius();
    }
    const auto valid = static_cast<double>(dropletCount);
    const auto positives = static_cast<double>(positiveCount);

    positivePercentage = (positives * 100.0) / valid;
    const double perNanolitre = -std::log(1.0 - positives / valid) / dropletVolume(dropDiameter) / 1000.0;
    concentrationPerNanolitre = perNanolitre > 0.0 ? perNanolitre : 0.0;
    meanDiameter = (2.0 * radiusSum) * resolution / valid;
    if (dropletCount > 0) {
        configuredDiameterEstimate = ConcentrationEstimate(dropDiameter, positives, valid);
        measuredDiameterEstimate = ConcentrationEstimate(meanDiameter, positives, valid);
    }
}

} // namespace Vostra::LibOrvid::Analysis
