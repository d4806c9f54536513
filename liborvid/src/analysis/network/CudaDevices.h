#pragma once
// The CUDA devices the network could run on. This build has no CUDA runtime: the query
// always finds none, so the network runs on the CPU.

#include <optional>
#include <string>

namespace Vostra::LibOrvid::Analysis::Cnn::Impl {

// The number of CUDA devices; empty when the runtime cannot count them.
std::optional<int> cudaDeviceCount();

// The name of a device, as the runtime gives it (UTF-8).
std::string cudaDeviceName(int device);

} // namespace Vostra::LibOrvid::Analysis::Cnn::Impl
