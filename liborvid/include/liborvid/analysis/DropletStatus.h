#pragma once

#include <cstdint>

namespace Vostra::LibOrvid::Analysis {

// Why droplet identification kept or rejected an object. Valid droplets are 1, rejected
// ones above 1; 0 marks large objects that are neither droplets nor artefacts.
enum class DropletStatus : std::int32_t {
    Undetermined = 0,
    Valid = 1,
    Excluded = 2,
    FluorescenceOutOfRange = 3,
    Saturated = 4,
    DensityTooLow = 5,
    DensityTooHigh = 6,
    OnBoundary = 7,
    NearArtefact = 8,
    Atypical = 9,
    AbnormalRegion = 10,
    Coalescence = 11,
    InternalIrregularity = 12,
    ExternalIrregularity = 13,
    DomeError = 14,
    SymmetryError = 15,
    Oil = 16,
    PostAnalysisDensityTooLow = 17,
};

constexpr std::int32_t statusCode(DropletStatus status)
{
    return static_cast<std::int32_t>(status);
}

} // namespace Vostra::LibOrvid::Analysis
