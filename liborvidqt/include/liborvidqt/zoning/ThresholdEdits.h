#pragma once
// The address of one threshold of a threshold zoning, a pending threshold edit, and the zone
// codes in which one channel is positive.

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/zoning/PosNegThreshold.h"

#include <cstddef>
#include <vector>

namespace Vostra::LibOrvidQt {

struct ThresholdKey {
    std::size_t channel = 0;
    LibOrvid::Index chamber;

    // std::out_of_range "invalid map<K, T> key" when the zoning lacks the channel.
    std::size_t thresholdIn(const Zoning::PosNegThreshold& zoning) const;
};

struct ThresholdChange {
    ThresholdChange(std::size_t channel, LibOrvid::Index chamber, std::size_t value)
        : channel(channel), chamber(std::move(chamber)), value(value)
    {
    }

    // One chamber, or every chamber when the zoning's values are locked together; fires the
    // zoning's change signal.
    void applyTo(Zoning::PosNegThreshold& zoning) const;

    std::size_t channel;
    LibOrvid::Index chamber;
    std::size_t value;
};

// The codes 0 .. 2^n - 1, ascending, whose bit `position` is set: the zones in which the
// channel at that position of the ascending channel list is positive. None when the position
// is not below n; gsl::narrowing_error when 2^n does not fit.
std::vector<std::size_t> combinationsWithPositiveChannel(std::size_t channelCount, std::size_t position);

} // namespace Vostra::LibOrvidQt
