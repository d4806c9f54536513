#pragma once
// Zoning by thresholds: a droplet is positive in a channel when its value reaches the
// channel's threshold in its chamber, and lies in the zone of its positive channels.

#include "liborvid/analysis/DataModelDroplet.h"
#include "liborvidqt/zoning/ZoneShape.h"

#include <QString>

#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <vector>

namespace Vostra::LibOrvidQt::Zoning {

// Chamber arguments are chamber positions (0-based order in the experiment). A chamber, zone
// or channel outside the zoning is a contract violation.
class PosNegThreshold {
public:
    // Channels 0, 1 and 2 without chambers, values locked together.
    PosNegThreshold();
    // Every listed channel (a repeated id counts once) gets `chamberCount` thresholds of 0.
    PosNegThreshold(const std::vector<std::size_t>& channels, std::size_t chamberCount, bool valuesLockedTogether);
    // Copies and moves start with no connections.
    PosNegThreshold(const PosNegThreshold& other);
    PosNegThreshold(PosNegThreshold&& other);
    // Assigning an equal zoning does nothing; otherwise the values are taken and `changed` fires.
    PosNegThreshold& operator=(const PosNegThreshold& other);
    PosNegThreshold& operator=(PosNegThreshold&& other);
    ~PosNegThreshold();

    std::vector<std::size_t> channels() const;
    std::size_t chamberCount() const { return m_chamber_count; }
    bool areValuesLockedTogether() const { return m_values_locked_together; }
    // 2^n for n channels.
    std::size_t zoneCount() const;
    std::vector<std::size_t> zoneIds() const;
    std::map<std::size_t, std::size_t> thresholdsOfChamber(std::size_t chamber) const;
    // Channel letters with 1 (positive) or 0 (negative), joined by "-": "B1-G0-R1".
    QString zoneName(std::size_t zone) const;
    // Positive channels cover [threshold, 65535], negative ones [0, threshold].
    ZoneShape zoneRanges(std::size_t zone, std::size_t chamber) const;
    // A value equal to the threshold is positive. std::out_of_range when the droplet lacks a
    // value for one of the zoning's channels.
    bool isInZone(std::size_t zone, std::size_t chamber, const LibOrvid::Droplet& droplet) const;

    // Every change fires `changed` once it is complete, also when no value changed.
    void setChannelThreshold(std::size_t channel, std::size_t value);
    // With values locked together every chamber takes the value.
    void setThreshold(std::size_t channel, std::size_t chamber, std::size_t value);
    // Stores the flag, then every chamber takes chamber 0's threshold.
    void setValuesLockedTogether(bool locked);
    // The new chambers repeat each channel's last threshold (0 without chambers).
    void addChambers(std::size_t count);
    void removeChamber(std::size_t position);
    boost::signals2::connection connectChanged(const std::function<void()>& callback);

    // Chamber count, flag and every threshold.
    friend bool operator==(const PosNegThreshold& a, const PosNegThreshold& b);
    friend bool operator!=(const PosNegThreshold& a, const PosNegThreshold& b) { return !(a == b); }

private:
    bool hasChannel(std::size_t channel) const;

    std::size_t m_chamber_count = 0;
    bool m_values_locked_together = true;
    // Channel id -> one threshold per chamber.
    std::map<std::size_t, std::vector<std::size_t>> m_thresholds;
    boost::signals2::signal<void()> m_changed;
};

} // namespace Vostra::LibOrvidQt::Zoning
