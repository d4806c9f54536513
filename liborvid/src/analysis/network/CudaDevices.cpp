/*
 * Reports a known count of zero, not an empty optional, and builds names from the index alone.
 */
#include "CudaDevices.h"

namespace Vostra::LibOrvid::Analysis::Cnn::Impl {

std::optional<int> cudaDeviceCount()
{
    return 0;
}

std::string cudaDeviceName(int device)
{
    return "CUDA device " + std::to_string(device);
}

} // namespace Vostra::LibOrvid::Analysis::Cnn::Impl
