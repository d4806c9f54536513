#pragma once
// Helpers of the fuzz targets: the input as text, and the checks a target makes beyond
// "no crash". A failed check ends the process, so that libFuzzer keeps the input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Vostra::Fuzz {

inline std::string inputText(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline void require(bool condition, const char* expectation)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", expectation);
        std::abort();
    }
}

} // namespace Vostra::Fuzz
