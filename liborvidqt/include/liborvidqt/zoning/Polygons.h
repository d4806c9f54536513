#pragma once
// Zoning by polygons drawn on 2-D plots: each zone belongs to a channel pair and holds one
// polygon per chamber. Zones may overlap: a droplet may lie in several zones or in none.

#include "liborvid/analysis/DataModelDroplet.h"
#include "liborvidqt/zoning/ZoneShape.h"

#include <QPolygonF>
#include <QString>

#include <boost/optional.hpp>
#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include <cstddef>
#include <functional>
#include <vector>

namespace Vostra::LibOrvidQt::Zoning {

struct PolygonEntry {
    // x channel, then y channel, in the order the zone was drawn.
    ChannelPair channel_pair;
    // One polygon per chamber position; empty once the zone was removed.
    boost::optional<std::vector<QPolygonF>> polygons;
};

// True when the pairs hold the same two channels, in either order.
bool sameChannelPair(const ChannelPair& a, const ChannelPair& b);
// True when b is a with x and y exchanged; the pairs must be equal or reversed (contract).
bool isReversedChannelPair(const ChannelPair& a, const ChannelPair& b);

// Zone id = position of the entry; removed zones keep their place, so the ids of the others
// stay. Chamber arguments are chamber positions. A zone, chamber or channel pair outside the
// zoning is a contract violation.
class Polygons {
public:
    Polygons(std::vector<std::size_t> channels, std::size_t chamberCount, bool valuesLockedTogether);
    // Copies start with no connections.
    Polygons(const Polygons& other);
    // A moved zoning keeps its connections.
    Polygons(Polygons&& other);
    // Copies the values and always fires `changed`.
    Polygons& operator=(const Polygons& other);
    // Takes the values and the other's signal with its connections (this one's are dropped);
    // fires nothing.
    Polygons& operator=(Polygons&& other);
    ~Polygons();

    std::vector<std::size_t> channels() const { return m_channels; }
    std::size_t chamberCount() const { return m_chamber_count; }
    bool areValuesLockedTogether() const { return m_values_locked_together; }
    // The zone count, removed zones included.
    std::size_t channelPairCount() const { return m_entries.size(); }
    std::vector<std::size_t> zoneIds() const;
    // "1" for zone 0.
    QString zoneName(std::size_t zone) const;
    bool isZoneDefined(std::size_t zone) const;
    ChannelPair channelPair(std::size_t zone) const;
    // The chamber's polygon in the axes of `requested` (the stored pair or its reverse).
    QPolygonF polygon(std::size_t zone, std::size_t chamber, const ChannelPair& requested) const;
    // The stored pair and the chamber's polygon, as drawn.
    ZoneShape zone(std::size_t zone, std::size_t chamber) const;
    // Odd-even rule of Qt; std::out_of_range when the droplet lacks a value of the pair.
    bool isInZone(std::size_t zone, std::size_t chamber, const LibOrvid::Droplet& droplet) const;

    // Every change fires `changed` once it is complete, also when nothing changed.
    // Both channels must be in the channel list; returns the new zone id.
    std::size_t addZone(std::size_t xChannel, std::size_t yChannel, const QPolygonF& polygon);
    // The zone stays, undefined.
    void removeZone(std::size_t zone);
    // The zones after it move down by one id.
    void eraseZone(std::size_t zone);
    // `polygon` is in the axes of `requested`; with values locked together every chamber takes it.
    void setPolygon(std::size_t zone, std::size_t chamber, const QPolygonF& polygon, const ChannelPair& requested);
    // Stores the flag, then every defined zone gives all chambers its chamber-0 polygon.
    void setValuesLockedTogether(bool locked);
    // Takes `channels`, the zoning's own channels in any order (contract), as its channel
    // list; the zones keep their channel pairs and polygons.
    void setChannelOrder(std::vector<std::size_t> channels);
    // The new chambers repeat each defined zone's last polygon.
    void addChambers(std::size_t count);
    void removeChamber(std::size_t position);
    boost::signals2::connection connectChanged(const std::function<void()>& callback);

private:
    const QPolygonF& storedPolygon(std::size_t zone, std::size_t chamber) const;
    bool hasChannel(std::size_t channel) const;

    std::vector<std::size_t> m_channels;
    std::size_t m_chamber_count = 0;
    bool m_values_locked_together = true;
    boost::signals2::signal<void()> m_changed;
    std::vector<PolygonEntry> m_entries;
};

} // namespace Vostra::LibOrvidQt::Zoning
