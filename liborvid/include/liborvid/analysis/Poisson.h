#pragma once
// Poisson statistics of digital PCR. Volumes in microlitres, concentrations in copies per
// microlitre; positives and total are droplet counts.

namespace Vostra::LibOrvid::Analysis {

// Volume in microlitres of a sphere of the given diameter in micrometres.
double dropletVolume(double diameter);
// -ln(1 - positives / total) / volume, never negative (0 for no droplet).
double concentration(double volume, double positives, double total);
// Ends of the 95 % Wald interval on the positive fraction. The upper end is +infinity when
// the interval reaches 1; the lower end is clamped at 0.
double concentrationLowerBound(double volume, double positives, double total);
double concentrationUpperBound(double volume, double positives, double total);
// Half the interval width divided by the concentration, as a fraction.
double relativeUncertainty(double volume, double positives, double total);

} // namespace Vostra::LibOrvid::Analysis
