#pragma once
// Spillover compensation of the fluorescence channels of an experiment.

#include "liborvid/analysis/DataModelDroplet.h"
#include "libutils/Pimpl.h"

#include <QMetaType>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vostra::LibOrvid {

// The fluorescence of one droplet in one channel.
using Fluorescence_t = std::uint64_t;
// Channel id -> the channel's threshold, rounded to a fluorescence value.
using RoundedThresholdContainer_t = std::map<std::size_t, Fluorescence_t>;
// A droplet's fluorescence by channel id; "channel i" below is the i-th key in ascending order.
using FluorescenceByChannel = FluorescenceMap;

// The spillover of k channels: a k x k coefficient matrix C whose column b is the signal of
// fluorophore b in every channel relative to its own channel, the inverse of C, and a
// translation t, the per-channel baseline about which the spillover is removed.
//
// Flat list form: k*k + k numbers, C column by column (element n is C(n mod k, n div k)),
// then t(0) ... t(k-1).
class Compensation {
public:
    // The identity of three channels.
    Compensation();
    // The identity of `channel_count` channels.
    explicit Compensation(std::size_t channel_count);
    // From the flat list form. RuntimeError "Given array of wrong size<length>" when the length
    // is not k*k + k, "Matrix is not invertible" when C is singular or not finite.
    explicit Compensation(const std::vector<double>& values);
    Compensation(const Compensation& other);
    Compensation& operator=(const Compensation& other);
    ~Compensation();

    std::size_t channelCount() const;
    // C(row, column); both below the channel count.
    double coefficient(std::size_t row, std::size_t column) const;
    // t(channel); below the channel count.
    double translation(std::size_t channel) const;
    // C is the identity within 1e-12, C equals its stored inverse and t is exactly zero.
    bool isIdentity() const;

    // C^-1 (y - t) + t of a droplet with exactly channelCount() channels, each value rounded
    // half away from zero and clamped at 0. gsl::narrowing_error when a value exceeds the range
    // of Fluorescence_t.
    FluorescenceByChannel apply(const FluorescenceByChannel& fluorescence) const;
    // The value apply gives `channel`, without computing the other channels.
    // std::out_of_range ("invalid map<K, T> key") when the droplet has no value for it.
    Fluorescence_t applyToChannel(const FluorescenceByChannel& fluorescence, std::size_t channel) const;

    // Exact comparison of the channel count, C, its inverse and t.
    friend bool operator==(const Compensation& a, const Compensation& b);
    friend bool operator!=(const Compensation& a, const Compensation& b) { return !(a == b); }

private:
    struct Impl;
    etl::utils::pimpl<Impl> m_impl;
};

// A compensation with the name shown to the user (for a file: its file name).
struct CompensationWithName {
    std::wstring name;
    Compensation compensation;

    friend bool operator==(const CompensationWithName& a, const CompensationWithName& b)
    {
        return a.name == b.name && a.compensation == b.compensation;
    }
    friend bool operator!=(const CompensationWithName& a, const CompensationWithName& b) { return !(a == b); }
};

} // namespace Vostra::LibOrvid

namespace Vostra::LibOrvidQt {

// Makes the two compensation types known to Qt under their full and their short names, so that
// queued signals can carry them; callable any number of times.
void registerCompensationMetaTypes();

} // namespace Vostra::LibOrvidQt

Q_DECLARE_METATYPE(Vostra::LibOrvid::Compensation)
Q_DECLARE_METATYPE(Vostra::LibOrvid::CompensationWithName)
