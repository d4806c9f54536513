#include "liborvid/analysis/Poisson.h"

#include <cmath>
#include <limits>

namespace Vostra::LibOrvid::Analysis {

namespace {

constexpr double kZ95 = 1.96;

double positiveOrZero(double value)
{
    // Also turns NaN into 0.
    return value > 0.0 ? value : 0.0;
}

double standardError(double p, double total)
{
    return std::sqrt((1.0 - p) * p / total);
}

// The lower end of the Wald interval as the formula gives it: negative for few positives,
// NaN without droplets.
double waldLowerEnd(double volume, double positives, double total)
{
    if (positives == 0.0 && total != 0.0) {
        return 0.0;
    }
    const double p = positives / total;
    const double l = p - kZ95 * standardError(p, total);
    return -std::log(1.0 - l) / volume;
}

} // namespace

double dropletVolume(double diameter)
{
    const double r = diameter * 0.5;
    double v = std::pow(r, 3.0);
    v = v * 12.566370614359172;
    v = v / 3.0;
    v = v * 1e6;
    return v / 1e15;
}

double concentration(double volume, double positives, double total)
{
    const double p = positives / total;
    return positiveOrZero(-std::log(1.0 - p) / volume);
}

double concentrationUpperBound(double volume, double positives, double total)
{
    const double p = positives / total;
    const double u = standardError(p, total) * kZ95 + p;
    if (u >= 1.0) {
        return std::numeric_limits<double>::infinity();
    }
    return positiveOrZero(-std::log(1.0 - u) / volume);
}

double concentrationLowerBound(double volume, double positives, double total)
{
    // A concentration cannot be negative: the interval stops at 0. Without droplets the
    // bound stays undefined (NaN).
    const double lower = waldLowerEnd(volume, positives, total);
    return lower < 0.0 ? 0.0 : lower;
}

double relativeUncertainty(double volume, double positives, double total)
{
    if (total == 0.0) {
        return 0.0;
    }
    const double c = concentration(volume, positives, total);
    if (c == 0.0 || std::isinf(c)) {
        return std::numeric_limits<double>::infinity();
    }
    // The spread of the estimate itself, from the unclamped interval.
    return (concentrationUpperBound(volume, positives, total) - waldLowerEnd(volume, positives, total)) / (c + c);
}

} // namespace Vostra::LibOrvid::Analysis
