#pragma once
// Chamber mask generators, one per chip model and mask version, and their registry.

#include "liborvid/analysis/Config.h"
#include "liborvid/analysis/chipmasks/ChamberMask.h"
#include "libutils/Pimpl.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace Vostra::LibOrvid::Analysis::Masks {

class MaskGenerator : etl::utils::noncopyable {
public:
    virtual ~MaskGenerator() = default;
    // Draws the chamber at the configured resolution. Throws RuntimeError naming
    // m_resolution when the resolution is not a positive number.
    virtual ChamberMask generate(const Config& config) const = 0;
};

// Generators by (chip type, mask version).
using MaskGeneratorRegistry = std::map<std::pair<ChipType, std::uint64_t>, std::unique_ptr<MaskGenerator>>;

// Morvanth 1, 2 and 3, Ilvo 1 and Tesk 1 (Tesk chambers have the Ilvo shape).
MaskGeneratorRegistry makeMaskGeneratorRegistry();

// The generator of the configured chip; throws RuntimeError naming m_chip_type and
// m_chip_version when the pair has no generator.
const MaskGenerator& generatorFor(const MaskGeneratorRegistry& registry, const Config& config);

// Pixels per millimetre, 1000 / m_resolution; throws RuntimeError naming m_resolution
// unless the resolution is a positive finite number.
double pixelsPerMillimetre(const Config& config);

} // namespace Vostra::LibOrvid::Analysis::Masks
