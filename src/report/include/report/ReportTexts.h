#pragma once
// How the report writes numbers, concentrations, percentages, times and validities.

#include <cstdint>
#include <string>

namespace Vostra::ZephralVexor {

// Fixed notation with `decimals` digits after the point in the classic locale, trailing
// zeros and a trailing point removed; a value that rounds to zero is "0", never "-0".
std::wstring formatNumber(double value, int decimals);
// The value rounded for display, up to five decimals, then " cp/μL".
std::wstring formatConcentration(double value);
// The fraction as a percentage rounded for display, then " %".
std::wstring formatPercentage(double fraction);

// 100-ns ticks since 1970-01-01 00:00 UTC.
using Ticks = std::int64_t;
// Milliseconds since 1970 as ticks; std::out_of_range when they do not fit.
Ticks ticksFromMilliseconds(std::int64_t milliseconds);
// The current system time.
Ticks currentTicks();
// Local time "YYYY-MM-DDTHH:MM:SS" (the fraction dropped) followed by the local offset from
// UTC, "+HH:MM" or "-HH:MM". std::out_of_range "Cannot convert dates prior to Jan 1, 1970"
// before 1970; std::runtime_error "could not convert calendar time to local time" when the C
// library cannot convert it.
std::wstring isoTimeText(Ticks ticks);
// Today's local date "YYYY-MM-DD".
std::wstring localDateText(Ticks ticks);

// 0 "Undefined", 1 "Valid", 2 "Invalid", anything else empty.
std::wstring validityText(int status);

} // namespace Vostra::ZephralVexor
