#include "liborvidqt/zoning/PosNegThreshold.h"

#include "liborvidqt/zoning/ZoneCodes.h"

#include "libutils/Contract.h"
#include "libutils/MapAccess.h"

#include <QStringList>

#include <gsl/narrow>

#include <algorithm>
#include <numeric>

namespace Vostra::LibOrvidQt::Zoning {

namespace {

// Letter of a channel in zone names. Channels above 5 do not occur; they show as "C" and
// their id.
QString channelLetter(std::size_t channel)
{
    static const char* const letters[] = {"B", "T", "G", "Y", "R", "IR"};
    if (channel < std::size(letters)) {
        return QString::fromLatin1(letters[channel]);
    }
    return QStringLiteral("C%1").arg(channel);
}

} // namespace

PosNegThreshold::PosNegThreshold() : PosNegThreshold({0, 1, 2}, 0, true) {}

PosNegThreshold::PosNegThreshold(const std::vector<std::size_t>& channels, std::size_t chamberCount,
                                 bool valuesLockedTogether)
    : m_chamber_count(chamberCount), m_values_locked_together(valuesLockedTogether)
{
    for (const std::size_t channel : channels) {
        m_thresholds[channel] = std::vector<std::size_t>(chamberCount, 0);
    }
}

PosNegThreshold::PosNegThreshold(const PosNegThreshold& other)
    : m_chamber_count(other.m_chamber_count), m_values_locked_together(other.m_values_locked_together),
      m_thresholds(other.m_thresholds)
{
}

PosNegThreshold::PosNegThreshold(PosNegThreshold&& other)
    : m_chamber_count(other.m_chamber_count), m_values_locked_together(other.m_values_locked_together),
      m_thresholds(std::move(other.m_thresholds))
{
}

PosNegThreshold& PosNegThreshold::operator=(const PosNegThreshold& other)
{
    if (*this == other) {
        return *this;
    }
    m_chamber_count = other.m_chamber_count;
    m_values_locked_together = other.m_values_locked_together;
    m_thresholds = other.m_thresholds;
    m_changed();
    return *this;
}

PosNegThreshold& PosNegThreshold::operator=(PosNegThreshold&& other)
{
    if (*this == other) {
        return *this;
    }
    m_chamber_count = other.m_chamber_count;
    m_values_locked_together = other.m_values_locked_together;
    m_thresholds = std::move(other.m_thresholds);
    m_changed();
    return *this;
}

PosNegThreshold::~PosNegThreshold() = default;

std::vector<std::size_t> PosNegThreshold::channels() const
{
    std::vector<std::size_t> ids;
    ids.reserve(m_thresholds.size());
    for (const auto& entry : m_thresholds) {
        ids.push_back(entry.first);
    }
    return ids;
}

std::size_t PosNegThreshold::zoneCount() const
{
    return powerOfTwo(m_thresholds.size());
}

std::vector<std::size_t> PosNegThreshold::zoneIds() const
{
    std::vector<std::size_t> ids(zoneCount());
    std::iota(ids.begin(), ids.end(), std::size_t{0});
    return ids;
}

std::map<std::size_t, std::size_t> PosNegThreshold::thresholdsOfChamber(std::size_t chamber) const
{
    VEXOR_EXPECTS(chamber < m_chamber_count);
    std::map<std::size_t, std::size_t> thresholds;
    for (const auto& [channel, values] : m_thresholds) {
        thresholds.emplace_hint(thresholds.end(), channel, values[chamber]);
    }
    return thresholds;
}

QString PosNegThreshold::zoneName(std::size_t zone) const
{
    VEXOR_EXPECTS(zone < zoneCount());
    QStringList parts;
    for (const auto& [channel, channelClass] : classesOfZoneCode(zone, channels())) {
        parts << channelLetter(channel) + (channelClass == positiveClass ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return parts.join(QLatin1Char('-'));
}

ZoneShape PosNegThreshold::zoneRanges(std::size_t zone, std::size_t chamber) const
{
    VEXOR_EXPECTS(zone < zoneCount());
    VEXOR_EXPECTS(chamber < m_chamber_count);
    ChannelRanges ranges;
    for (const auto& [channel, channelClass] : classesOfZoneCode(zone, channels())) {
        const std::size_t threshold = m_thresholds.at(channel)[chamber];
        ranges[channel] = channelClass == positiveClass ? std::make_pair(threshold, fluorescenceScaleTop)
                                                        : std::make_pair(std::size_t{0}, threshold);
    }
    return ZoneShape(std::move(ranges));
}

bool PosNegThreshold::isInZone(std::size_t zone, std::size_t chamber, const LibOrvid::Droplet& droplet) const
{
    VEXOR_EXPECTS(zone < zoneCount());
    VEXOR_EXPECTS(chamber < m_chamber_count);
    // zoneCount() succeeded, so there are fewer than 64 channels and every bit fits.
    std::size_t code = 0;
    std::size_t bit = 1;
    for (const auto& [channel, values] : m_thresholds) {
        if (LibUtils::valueAt(droplet.fluorescence, channel) >= values[chamber]) {
            code |= bit;
        }
        bit <<= 1U;
    }
    return code == zone;
}

void PosNegThreshold::setChannelThreshold(std::size_t channel, std::size_t value)
{
    VEXOR_EXPECTS(hasChannel(channel));
    auto& values = m_thresholds[channel];
    std::fill(values.begin(), values.end(), value);
    m_changed();
}

void PosNegThreshold::setThreshold(std::size_t channel, std::size_t chamber, std::size_t value)
{
    VEXOR_EXPECTS(hasChannel(channel));
    VEXOR_EXPECTS(chamber < m_chamber_count);
    auto& values = m_thresholds[channel];
    if (m_values_locked_together) {
        std::fill(values.begin(), values.end(), value);
    } else {
        values[chamber] = value;
    }
    m_changed();
}

void PosNegThreshold::setValuesLockedTogether(bool locked)
{
    m_values_locked_together = locked;
    for (auto& entry : m_thresholds) {
        auto& values = entry.second;
        if (!values.empty()) {
            std::fill(values.begin() + 1, values.end(), values.front());
        }
    }
    m_changed();
}

void PosNegThreshold::addChambers(std::size_t count)
{
    for (auto& entry : m_thresholds) {
        auto& values = entry.second;
        const std::size_t last = values.empty() ? 0 : values.back();
        values.insert(values.end(), count, last);
    }
    m_chamber_count += count;
    m_changed();
}

void PosNegThreshold::removeChamber(std::size_t position)
{
    VEXOR_EXPECTS(position < m_chamber_count);
    const auto offset = gsl::narrow<int>(position);
    for (auto& entry : m_thresholds) {
        entry.second.erase(entry.second.begin() + offset);
    }
    --m_chamber_count;
    m_changed();
}

boost::signals2::connection PosNegThreshold::connectChanged(const std::function<void()>& callback)
{
    return m_changed.connect(callback, boost::signals2::at_back);
}

bool PosNegThreshold::hasChannel(std::size_t channel) const
{
    return m_thresholds.count(channel) != 0;
}

bool operator==(const PosNegThreshold& a, const PosNegThreshold& b)
{
    return a.m_chamber_count == b.m_chamber_count && a.m_values_locked_together == b.m_values_locked_together &&
           a.m_thresholds == b.m_thresholds;
}

} // namespace Vostra::LibOrvidQt::Zoning
