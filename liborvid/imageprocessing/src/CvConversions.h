#pragma once
// Sizes and coordinates in OpenCV's 32-bit int; a value that does not fit is a broken contract.

#include "libutils/Contract.h"

#include <cstddef>
#include <limits>

namespace Vostra::LibImageProcessing {

inline int toCvInt(std::size_t value)
{
    VEXOR_EXPECTS(value <= static_cast<std::size_t>(std::numeric_limits<int>::max()));
    return static_cast<int>(value);
}

} // namespace Vostra::LibImageProcessing
