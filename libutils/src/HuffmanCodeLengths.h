#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vostra::LibUtils {

// The code lengths of an optimal prefix code whose codes are at most `maxLength` bits long,
// for the symbols' frequencies (package-merge). A symbol of frequency 0 gets no code (0).
// The code is always complete: when a single symbol occurs, it and one other symbol get one
// bit each, as a decoder that wants complete codes requires. No symbol occurs: all lengths 0.
// At most 2^maxLength symbols occur (contract).
std::vector<std::uint8_t> limitedCodeLengths(const std::uint32_t* frequencies, std::size_t symbolCount,
                                             unsigned maxLength);

} // namespace Vostra::LibUtils
