#pragma once

#include "liborvid/analysis/Config.h"

namespace Vostra::LibOrvid::Analysis {

// Throws a RuntimeError naming the key and the value of the first member whose value
// the analysis steps cannot work with (they would stop the process on it later).
void refuseUnusableValues(const Config& config);

} // namespace Vostra::LibOrvid::Analysis
