#pragma once
// The values the result plots compute with: the single-precision form of a value, the
// relative uncertainty of a Poisson concentration, and a chamber's statistics cell read from a
// published statistics table.

#include "liborvidqt/dataset/PopulationStatistics.h"

#include <boost/optional.hpp>

namespace Vostra::Gui::Visualization::Dotplots {

// `value` in single precision when the conversion changes it by at most 0.001 (infinities and
// NaN convert as they are); none for a value that single precision cannot hold so closely.
boost::optional<float> singlePrecision(double value);
// singlePrecision(value) where it exists, else `value` itself.
double singlePrecisionOrDouble(double value);

// Half the width of the 95 % interval of the concentration, in percent of the concentration,
// for a fraction p of positive droplets among n droplets. NaN for p = 0, for no droplets and
// where the interval reaches the end of the fraction scale (p + its margin >= 1).
double relativeUncertaintyPercent(double p, double n);

// The cell of (chamber, population) of `table`; RuntimeError when the table holds no such cell
// (a population or chamber that went since the plot was told about it).
const LibOrvidQt::Data::PopulationStatistics& statisticsCell(const LibOrvidQt::Data::PopulationStatisticsTable& table,
                                                             const LibOrvid::Index& chamber,
                                                             LibOrvidQt::Population::Index population);

} // namespace Vostra::Gui::Visualization::Dotplots
