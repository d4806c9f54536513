#pragma once
// The Gaussian kernel size the steps use for a configured sigma: 2 ceil(3 sigma) + 1.

#include "libutils/Rounding.h"
#include "libutils/RuntimeError.h"

#include <cmath>
#include <string>

namespace Vostra::LibOrvid::Analysis::Steps {

// Throws RuntimeError naming `key` when sigma is negative or not a finite number.
inline std::size_t gaussianKernelSize(double sigma, const std::wstring& key)
{
    if (!(sigma >= 0.0) || !std::isfinite(sigma) || sigma > 1e6) {
        throw LibUtils::RuntimeError(L"Invalid " + key + L": " + std::to_wstring(sigma));
    }
    return LibUtils::roundToSize(2.0 * std::ceil(3.0 * sigma) + 1.0);
}

} // namespace Vostra::LibOrvid::Analysis::Steps
