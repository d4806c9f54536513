#pragma once
// The two refusals of configuration values: those that no experiment may hold, and those
// that only the analysis steps cannot work with.

#include "liborvid/analysis/Config.h"

namespace Vostra::LibOrvid::Analysis {

// Throws a RuntimeError naming the key and the value of the first member that an
// experiment must not hold: one the configuration writer could not write back (its
// contract would stop the process when the experiment is saved).
void refuseUnreadableValues(const Config& config);

// Throws a RuntimeError naming the key and the value of the first member whose value
// the analysis steps cannot work with (they would stop the process on it later).
void refuseUnusableValues(const Config& config);

} // namespace Vostra::LibOrvid::Analysis
