#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

namespace Vostra::LibOrvid {

// The scanning settings of an experiment.
struct ScanningParameters {
    // The focus, in millimetres.
    double zValue = 0.0;
    // Channel id -> exposure time in milliseconds.
    std::map<std::size_t, std::uint64_t> exposureTimes;

    friend bool operator==(const ScanningParameters& a, const ScanningParameters& b)
    {
        return a.zValue == b.zValue && a.exposureTimes == b.exposureTimes;
    }
    friend bool operator!=(const ScanningParameters& a, const ScanningParameters& b) { return !(a == b); }
};

} // namespace Vostra::LibOrvid
