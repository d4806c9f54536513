#pragma once
// The JSON form of a compensation: {"is_normalized":true,"rotation":[...],"translation":[...]},
// "rotation" the coefficient matrix column by column. The normalised form describes
// fluorescence divided by exposure time, so that it carries over between experiments scanned
// with other exposure times.

#include "liborvidqt/compensation/Compensation.h"
#include "liborvidqt/data/vocabulary/ScanningParameters.h"

#include <boost/optional.hpp>

#include <string>

namespace Vostra::LibOrvid {

// With s(i) the exposure time of the i-th channel: C'(a, b) = C(a, b) s(b) / s(a) and
// t'(a) = t(a) / s(a). The compensation must have one channel per exposure time.
// RuntimeError "Matrix is not invertible" when an exposure time of 0 spoils the matrix.
Compensation normalizedCompensation(const Compensation& compensation, const ScanningParameters& parameters);
// The inverse conversion: C(a, b) = C'(a, b) s(a) / s(b) and t(a) = t'(a) s(a).
Compensation denormalizedCompensation(const Compensation& compensation, const ScanningParameters& parameters);

// The compact JSON text (UTF-8, no line break). With parameters the normalised form, marked
// "is_normalized": true; without them the compensation as it is, without that member.
std::string compensationToJson(const Compensation& compensation,
                               const boost::optional<ScanningParameters>& parameters = boost::none);

// The compensation of a JSON text, for an experiment with these parameters: its channel count
// must equal the number of exposure times, and a normalised text is converted back with them.
// Every failure is a RuntimeError "Unable to parse matrix: " followed by its cause.
Compensation compensationFromJson(const std::string& text, const ScanningParameters& parameters);

} // namespace Vostra::LibOrvid
