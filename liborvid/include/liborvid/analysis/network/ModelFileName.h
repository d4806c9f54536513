#pragma once

#include <string>

namespace Vostra::LibOrvid::Analysis::Cnn {

// A network model is named by a bare file name, looked up in the "NeuralNetworks" folders
// only. Throws Vostra::LibUtils::RuntimeError for an empty name, a name holding a path
// separator, a ".." part, or an absolute path.
void requireBareModelFileName(const std::string& name);

} // namespace Vostra::LibOrvid::Analysis::Cnn
