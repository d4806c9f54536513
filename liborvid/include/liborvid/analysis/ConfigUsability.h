#pragma once
// Whether the analysis steps can run with a configuration. Reading a configuration only
// refuses what no experiment may hold; an experiment may keep a configuration that the
// analysis could not run with, and every analysis asks here first.

#include "liborvid/analysis/Config.h"

#include <boost/optional.hpp>

#include <string>

namespace Vostra::LibOrvid::Analysis {

// The first value the analysis steps could not work with, as
// "Invalid value of <key>: <value> (<requirement>)"; none when they can run with it.
boost::optional<std::wstring> whyUnusableForAnalysis(const Config& config);

// Throws a RuntimeError with the text of whyUnusableForAnalysis when there is one.
void requireUsableForAnalysis(const Config& config);

} // namespace Vostra::LibOrvid::Analysis
