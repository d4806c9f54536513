/*
 * Compares configurations, rebuilds the channel table and derives the channel list and the pixel
 * margin. Equality covers the members listed in ConfigFields plus the channels, so two
 * configurations that differ only in name are equal.
 */
#include "liborvid/analysis/Config.h"

#include "ConfigFields.h"

#include "libutils/Contract.h"
#include "libutils/MapKeys.h"

#include <algorithm>
#include <cmath>

namespace Vostra::LibOrvid::Analysis {

Config::Config()
{
    channels.emplace(0, ChannelConfig("FAM"));
}

bool Config::operator==(const Config& other) const
{
    bool equal = true;
    ConfigFields::forEach([&](const char*, auto member, const auto&) {
        // Plain == throughout: NaN stays unequal to itself, as for doubles.
        equal = equal && this->*member == other.*member;
    });
    return equal && channels == other.channels;
}

void Config::resetChannels(const std::vector<std::uint64_t>& channelNumbers)
{
    std::map<std::uint64_t, ChannelConfig> fresh;
    for (const std::uint64_t number : channelNumbers) {
        // Settings of earlier channels are dropped, and a repeated number keeps one entry; number
        // 3 is named "Chan3-Fluo".
        fresh.emplace(number, ChannelConfig("Chan" + std::to_string(number) + "-Fluo"));
    }
    channels = std::move(fresh);
}

bool Config::channelsDifferFrom(const std::vector<std::uint64_t>& channelNumbers) const
{
    // Order counts: the keys 0 and 1 differ from a list {1, 0}.
    return LibUtils::mapKeys(channels) != channelNumbers;
}

std::vector<std::uint64_t> Config::analysedChannels() const
{
    std::vector<std::uint64_t> numbers = LibUtils::mapKeys(channels);
    // Inserting at the lower bound keeps the list sorted and free of duplicates: channels 0 and 2
    // with reference 1 give 0, 1, 2.
    const auto position = std::lower_bound(numbers.begin(), numbers.end(), m_reference_channel);
    if (position == numbers.end() || *position != m_reference_channel) {
        numbers.insert(position, m_reference_channel);
    }
    return numbers;
}

std::uint64_t Config::marginInPixels() const
{
    VEXOR_EXPECTS(m_resolution > 0.0);
    VEXOR_EXPECTS(m_drop_diameter >= 0.0);
    // Two diameters, truncated: 33 at resolution 4 gives 16.5, hence 16.
    return LibUtils::narrow<std::uint64_t>(std::trunc((m_drop_diameter + m_drop_diameter) / m_resolution));
}

} // namespace Vostra::LibOrvid::Analysis
