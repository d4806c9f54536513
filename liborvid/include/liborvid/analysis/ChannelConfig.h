#pragma once

#include <boost/optional.hpp>

#include <string>

namespace Vostra::LibOrvid::Analysis {

// One fluorescence channel of an analysis configuration.
struct ChannelConfig {
    explicit ChannelConfig(std::string channelName) : name(std::move(channelName)) {}

    std::string name; // UTF-8 label of the channel (dye name)
    boost::optional<double> m_drop_fluo_min;
    boost::optional<double> m_drop_fluo_max;

    bool operator==(const ChannelConfig& other) const
    {
        return name == other.name && m_drop_fluo_min == other.m_drop_fluo_min &&
               m_drop_fluo_max == other.m_drop_fluo_max;
    }
    bool operator!=(const ChannelConfig& other) const { return !(*this == other); }
};

} // namespace Vostra::LibOrvid::Analysis
