/*
 * Picks the mask generator for a chip type and version, and turns the configured resolution into a
 * drawing scale. The registry owns the generators and generatorFor returns a reference into it, so
 * the registry must outlive that reference.
 */
#include "liborvid/analysis/chipmasks/MaskGenerator.h"

#include "liborvid/analysis/chipmasks/IlvoMaskGenerator.h"
#include "liborvid/analysis/chipmasks/MorvanthMaskGenerators.h"
#include "libutils/RuntimeError.h"

#include <cmath>
#include <string>

namespace Vostra::LibOrvid::Analysis::Masks {

MaskGeneratorRegistry makeMaskGeneratorRegistry()
{
    MaskGeneratorRegistry registry;
    registry.emplace(std::make_pair(ChipType::Morvanth, std::uint64_t{1}), std::make_unique<MaskV1Generator>());
    registry.emplace(std::make_pair(ChipType::Morvanth, std::uint64_t{2}), std::make_unique<MaskV2Generator>());
    registry.emplace(std::make_pair(ChipType::Morvanth, std::uint64_t{3}), std::make_unique<MaskV3Generator>());
    registry.emplace(std::make_pair(ChipType::Ilvo, std::uint64_t{1}), std::make_unique<MaskIlvoV1Generator>());
    // Tesk uses the same geometry as Ilvo, through an instance of its own.
    registry.emplace(std::make_pair(ChipType::Tesk, std::uint64_t{1}), std::make_unique<MaskIlvoV1Generator>());
    return registry;
}

const MaskGenerator& generatorFor(const MaskGeneratorRegistry& registry, const Config& config)
{
    const auto entry = registry.find({config.m_chip_type, config.m_chip_version});
    // There is no fallback to another version of the same type.
    if (entry == registry.end()) {
        throw LibUtils::RuntimeError(L"No chamber mask for m_chip_type " +
                                     std::to_wstring(static_cast<int>(config.m_chip_type)) + L" and m_chip_version " +
                                     std::to_wstring(config.m_chip_version));
    }
    return *entry->second;
}

double pixelsPerMillimetre(const Config& config)
{
    const double resolution = config.m_resolution;
    // The negated comparison also catches NaN; infinity needs the second test, since it would give
    // a scale of 0.
    if (!(resolution > 0.0) || !std::isfinite(resolution)) {
        throw LibUtils::RuntimeError(L"Invalid m_resolution: " + std::to_wstring(resolution));
    }
    // The resolution is in micrometres per pixel: 2 gives 500 pixels per millimetre.
    return 1000.0 / resolution;
}

} // namespace Vostra::LibOrvid::Analysis::Masks
