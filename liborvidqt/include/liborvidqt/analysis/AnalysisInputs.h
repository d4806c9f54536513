#pragma once
// Where an analysis takes its configuration and its network models from.

#include "liborvid/analysis/Config.h"

#include <boost/optional.hpp>

#include <string>

namespace Vostra::LibOrvidQt {

// The configuration read from `path` (UTF-8) when it names a regular file, else the
// default configuration. Failures to read an existing file propagate.
LibOrvid::Analysis::Config loadConfigOrDefault(const std::string& path);

// The folder to load the network model `networkName` (a bare file name, UTF-8) from: the
// shared "NeuralNetworks" folder when it holds the file, else the user's one. Both folders
// are created when missing (the user's only when it is chosen). Throws
// Vostra::LibUtils::RuntimeError when the name is not a bare file name.
std::wstring defaultNeuralNetworksFolder(const boost::optional<std::string>& networkName);

} // namespace Vostra::LibOrvidQt
