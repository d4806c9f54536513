#pragma once
// The input of the compensation-file target: one byte choosing the experiment's scanning
// parameters, then the file's text. The byte gives the channel count (0 to 6, channels 0, 2,
// 4, ...) and the kind of exposure times.

#include "liborvidqt/data/vocabulary/ScanningParameters.h"

#include <cstdint>
#include <string>

namespace Vostra::Fuzz {

enum class ExposureKind : std::uint8_t {
    // 1 ms everywhere: normalising changes no value.
    Unit,
    // 1, 2, 4, ... ms: normalising is exact for values far from overflow and underflow.
    PowersOfTwo,
    // Times as the instrument uses them, where normalising rounds.
    Measured,
    // Measured, with 0 ms for the first channel.
    WithZero,
};

constexpr std::uint8_t maximumChannelCount = 6;
constexpr std::uint8_t exposureKindCount = 4;

inline std::uint8_t compensationInputByte(std::uint8_t channel_count, ExposureKind kind)
{
    return static_cast<std::uint8_t>(channel_count + (maximumChannelCount + 1) * static_cast<std::uint8_t>(kind));
}

inline ExposureKind exposureKindOf(std::uint8_t byte)
{
    return static_cast<ExposureKind>((byte / (maximumChannelCount + 1)) % exposureKindCount);
}

inline LibOrvid::ScanningParameters scanningParametersOf(std::uint8_t byte)
{
    const std::size_t channel_count = byte % (maximumChannelCount + 1);
    const ExposureKind kind = exposureKindOf(byte);
    static constexpr std::uint64_t measured[] = {100, 250, 3, 400, 1000, 7};
    LibOrvid::ScanningParameters parameters;
    parameters.zValue = 1.25;
    for (std::size_t i = 0; i < channel_count; ++i) {
        std::uint64_t time = 1;
        if (kind == ExposureKind::PowersOfTwo) {
            time = std::uint64_t{1} << i;
        } else if (kind == ExposureKind::Measured || kind == ExposureKind::WithZero) {
            time = kind == ExposureKind::WithZero && i == 0 ? 0 : measured[i];
        }
        parameters.exposureTimes[2 * i] = time;
    }
    return parameters;
}

} // namespace Vostra::Fuzz
