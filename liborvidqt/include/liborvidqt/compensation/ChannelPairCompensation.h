#pragma once
// The spillover compensation of one pair of channels, for the plots that show a pair: per
// droplet, the two values Compensation::applyToChannel gives, to the last bit, from one walk
// over the droplet's values.

#include "liborvidqt/compensation/Compensation.h"

#include <QPointF>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Vostra::LibOrvid {

class ChannelPairCompensation {
public:
    // The channels x and y (channel ids) of `compensation`.
    ChannelPairCompensation(const Compensation& compensation, std::size_t x, std::size_t y);

    // (applyToChannel(fluorescence, x), applyToChannel(fluorescence, y)) of the compensation:
    // the droplet must have exactly its channel count of values (contract); std::out_of_range
    // ("invalid map<K, T> key") when it has no value for x or y; gsl::narrowing_error as apply.
    std::pair<Fluorescence_t, Fluorescence_t> apply(const FluorescenceByChannel& fluorescence) const;

    // apply of `count` droplets given as a table, row after row: each row the droplet's values
    // in ascending channel order (channelCount() of them), x at position xRow and y at yRow.
    // Point i of `out` := the pair of row i as doubles (both at most 2^53: contract).
    void applyToTable(const std::uint16_t* rows, std::size_t count, std::size_t xRow, std::size_t yRow,
                      QPointF* out) const;

    std::size_t channelCount() const { return m_channels; }

private:
    std::size_t m_x;
    std::size_t m_y;
    std::size_t m_channels;
    // The inverse of the coefficient matrix, row after row.
    std::vector<double> m_inverse;
    std::vector<double> m_translation;
};

} // namespace Vostra::LibOrvid
