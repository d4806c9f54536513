#pragma once
// Which configuration key's bound rejected the droplets of a chamber, so that a configuration
// that leaves no valid droplet can be told apart from a chamber that holds none.

#include "liborvid/analysis/Droplet.h"
#include "liborvid/analysis/DropletStatus.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace Vostra::LibOrvid::Analysis::Steps {

// The key whose bound gives a droplet this status ("m_max_drop_density" for DensityTooHigh);
// empty for Valid, and for Undetermined and Excluded, which the shape bounds and the chamber
// mask share.
std::optional<std::string> boundOfStatus(DropletStatus status);

// When no droplet of the list is valid and the list is not empty: the warning that names the
// key which rejected the most droplets, as "No valid droplet in the chamber: <key> rejected
// <n> of the <m> droplets found". `sharedBound` names the key of an Undetermined or Excluded
// droplet (the shape bound it fails, or "the chamber mask"). Ties go to the key named first in
// droplet order.
std::optional<std::wstring> noValidDropletWarning(const DropletContainer_t& droplets,
                                                  const std::function<std::string(const Droplet&)>& sharedBound);

} // namespace Vostra::LibOrvid::Analysis::Steps
