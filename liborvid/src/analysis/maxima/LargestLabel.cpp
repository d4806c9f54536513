#include "LargestLabel.h"

namespace Vostra::LibOrvid::Analysis::Maxima {

// A plain loop of maxima, which the vectoriser turns into packed unsigned maxima (vpmaxud);
// GCC vectorises it at -O3 (liborvid/CMakeLists.txt).
__attribute__((target_clones("avx512f", "avx2", "default"))) std::uint32_t
largestInRange(const std::uint32_t* labels, std::size_t count)
{
    std::uint32_t largest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        largest = labels[i] > largest ? labels[i] : largest;
    }
    return largest;
}

} // namespace Vostra::LibOrvid::Analysis::Maxima
