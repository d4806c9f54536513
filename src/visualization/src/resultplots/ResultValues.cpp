/*
 * Holds the number helpers behind the uncertainty plot: rounding to single precision, the relative
 * width of a confidence interval, and a bounds-checked lookup of a population's statistics in a
 * chamber.
 */
#include "visualization/resultplots/ResultValues.h"

#include "libutils/RuntimeError.h"

#include <cmath>
#include <limits>
#include <string>

namespace Vostra::Gui::Visualization::Dotplots {

// None when rounding to float would move the value by more than 0.001: 16777217 would become
// 16777216, so it is refused. NaN and infinities pass through as floats.
boost::optional<float> singlePrecision(double value)
{
    if (!std::isfinite(value)) {
        return static_cast<float>(value);
    }
    // A finite value beyond the float range has no single-precision form (converting it would
    // be undefined).
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
        return boost::none;
    }
    const auto converted = static_cast<float>(value);
    if (std::fabs(static_cast<double>(converted) - value) > 0.001) {
        return boost::none;
    }
    return converted;
}

double singlePrecisionOrDouble(double value)
{
    const auto converted = singlePrecision(value);
    return converted ? static_cast<double>(*converted) : value;
}

double relativeUncertaintyPercent(double p, double n)
{
    const double margin = 1.96 * std::sqrt(p * (1.0 - p) / n);
    if (p + margin >= 1.0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return 100.0 * (std::log(1.0 - (p - margin)) - std::log(1.0 - (p + margin))) / (-2.0 * std::log(1.0 - p));
}

const LibOrvidQt::Data::PopulationStatistics& statisticsCell(const LibOrvidQt::Data::PopulationStatisticsTable& table,
                                                             const LibOrvid::Index& chamber,
                                                             LibOrvidQt::Population::Index population)
{
    const auto number = chamber.chamberNumber();
    // The chamber is tested first, so that rows() is not indexed past its end.
    if (number >= table.chamberCount() || population.position >= table.rows()[number].cells.size()) {
        throw LibUtils::RuntimeError(L"No statistics of population #" + std::to_wstring(population.position)
                                     + L" in chamber #" + std::to_wstring(number));
    }
    return table.statistics(chamber, population);
}

} // namespace Vostra::Gui::Visualization::Dotplots
