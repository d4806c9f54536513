#pragma once

#include "liborvid/analysis/Config.h"

#include <string>

namespace Vostra::LibOrvid::Analysis {

// The config.yaml text (UTF-8) of a configuration, keys in their fixed order. A set
// m_background must lie where its 16-bit grey level fits (not negative, not NaN);
// anything else ends the process.
std::string configToYaml(const Config& config);

} // namespace Vostra::LibOrvid::Analysis
