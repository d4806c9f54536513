/*
 * Stores zones as polygons, one per chamber, each zone drawn on its own pair of channels. Each
 * defined zone holds exactly m_chamber_count polygons, and the methods that add or remove chambers
 * keep list and count in step. Polygons are kept in the zone's own axis order and are turned round
 * when a caller works with the reversed pair. Changes made through the editing methods end with
 * m_changed(), so listeners see the finished state. Access to a single polygon goes through
 * storedPolygon(), which holds the shared checks.
 */
#include "liborvidqt/zoning/Polygons.h"

#include "libutils/Contract.h"
#include "libutils/MapAccess.h"

#include <gsl/narrow>

#include <algorithm>
#include <numeric>
#include <utility>

namespace Vostra::LibOrvidQt::Zoning {

// The order of the axes does not matter: (1, 2) and (2, 1) are the same pair.
bool sameChannelPair(const ChannelPair& a, const ChannelPair& b)
{
    return (a.x() == b.x() && a.y() == b.y()) || (a.x() == b.y() && a.y() == b.x());
}

// Tells whether x and y must be exchanged to get from one pair to the other, as for (1, 2) and (2,
// 1). Unrelated pairs break the contract.
bool isReversedChannelPair(const ChannelPair& a, const ChannelPair& b)
{
    VEXOR_EXPECTS(sameChannelPair(a, b));
    return a.x() == b.y() && a.y() == b.x();
}

Polygons::Polygons(std::vector<std::size_t> channels, std::size_t chamberCount, bool valuesLockedTogether)
    : m_channels(std::move(channels)), m_chamber_count(chamberCount), m_values_locked_together(valuesLockedTogether)
{
}

// Written out because a boost signal cannot be copied. The copy starts without listeners, so its
// changes do not reach those of the original.
Polygons::Polygons(const Polygons& other)
    : m_channels(other.m_channels), m_chamber_count(other.m_chamber_count),
      m_values_locked_together(other.m_values_locked_together), m_entries(other.m_entries)
{
}

// Unlike a copy, a move takes the listeners along with the zones.
Polygons::Polygons(Polygons&& other)
    : m_channels(std::move(other.m_channels)), m_chamber_count(other.m_chamber_count),
      m_values_locked_together(other.m_values_locked_together), m_changed(std::move(other.m_changed)),
      m_entries(std::move(other.m_entries))
{
}

// The listeners of this object stay connected and are told about the new content; those of the
// other object are not taken over.
Polygons& Polygons::operator=(const Polygons& other)
{
    if (this != &other) {
        m_channels = other.m_channels;
        m_chamber_count = other.m_chamber_count;
        m_values_locked_together = other.m_values_locked_together;
        m_entries = other.m_entries;
    }
    m_changed();
    return *this;
}

// Replaces the listeners of this object with those of the other one and does not notify them.
Polygons& Polygons::operator=(Polygons&& other)
{
    if (this != &other) {
        m_channels = std::move(other.m_channels);
        m_chamber_count = other.m_chamber_count;
        m_values_locked_together = other.m_values_locked_together;
        m_changed = std::move(other.m_changed);
        m_entries = std::move(other.m_entries);
    }
    return *this;
}

Polygons::~Polygons() = default;

// Lists the positions of all entries, including zones emptied by removeZone(); isZoneDefined()
// tells which ones have polygons.
std::vector<std::size_t> Polygons::zoneIds() const
{
    std::vector<std::size_t> ids(m_entries.size());
    std::iota(ids.begin(), ids.end(), std::size_t{0});
    return ids;
}

// Names count from 1 while zone ids count from 0, so zone 0 is named "1". The name follows the
// position and changes when an earlier zone is erased.
QString Polygons::zoneName(std::size_t zone) const
{
    VEXOR_EXPECTS(zone < m_entries.size());
    return QString::number(zone + 1);
}

bool Polygons::isZoneDefined(std::size_t zone) const
{
    VEXOR_EXPECTS(zone < m_entries.size());
    return m_entries[zone].polygons.has_value();
}

ChannelPair Polygons::channelPair(std::size_t zone) const
{
    VEXOR_EXPECTS(zone < m_entries.size());
    return m_entries[zone].channel_pair;
}

// Returns the polygon in the axis order the caller asked for. For a zone on (1, 2) and a request
// for (2, 1), the point (10, 20) comes back as (20, 10).
QPolygonF Polygons::polygon(std::size_t zone, std::size_t chamber, const ChannelPair& requested) const
{
    // Must come first: this call checks the zone and chamber, which makes the indexing on the next
    // line valid.
    const QPolygonF& stored = storedPolygon(zone, chamber);
    const ChannelPair& pair = m_entries[zone].channel_pair;
    VEXOR_EXPECTS(sameChannelPair(pair, requested));
    return isReversedChannelPair(pair, requested) ? withAxesExchanged(stored) : stored;
}

ZoneShape Polygons::zone(std::size_t zone, std::size_t chamber) const
{
    const QPolygonF& stored = storedPolygon(zone, chamber);
    return ZoneShape(PolygonZone{m_entries[zone].channel_pair, stored});
}

bool Polygons::isInZone(std::size_t zone, std::size_t chamber, const LibOrvid::Droplet& droplet) const
{
    const QPolygonF& stored = storedPolygon(zone, chamber);
    // The point is built in the zone's stored axis order, so the polygon needs no exchange here.
    const ChannelPair& pair = m_entries[zone].channel_pair;
    const QPointF point(static_cast<double>(LibUtils::valueAt(droplet.fluorescence, pair.x())),
                        static_cast<double>(LibUtils::valueAt(droplet.fluorescence, pair.y())));
    // With the odd-even rule, a region that a self-crossing outline encloses twice counts as
    // outside.
    return stored.containsPoint(point, Qt::OddEvenFill);
}

// Gives each chamber the same starting polygon and returns the id of the new zone, which is its
// position at the end of the list.
std::size_t Polygons::addZone(std::size_t xChannel, std::size_t yChannel, const QPolygonF& polygon)
{
    VEXOR_EXPECTS(hasChannel(xChannel));
    VEXOR_EXPECTS(hasChannel(yChannel));
    m_entries.push_back({ChannelPair(xChannel, yChannel), std::vector<QPolygonF>(m_chamber_count, polygon)});
    m_changed();
    return m_entries.size() - 1;
}

// Empties the zone but keeps its place, so other ids and names stay as they are. Of zones 0, 1 and
// 2, removing 1 leaves zone 2 named "3".
void Polygons::removeZone(std::size_t zone)
{
    VEXOR_EXPECTS(zone < m_entries.size());
    m_entries[zone].polygons = boost::none;
    m_changed();
}

// Takes the entry out of the list, so later zones move down. Of zones 0, 1 and 2, erasing 1 turns
// zone 2 into zone 1, now named "2".
void Polygons::eraseZone(std::size_t zone)
{
    VEXOR_EXPECTS(zone < m_entries.size());
    m_entries.erase(m_entries.begin() + gsl::narrow<int>(zone));
    m_changed();
}

// Stores a polygon given in either axis order. While the values are locked together it goes to all
// chambers of the zone, otherwise only to the given one.
void Polygons::setPolygon(std::size_t zone, std::size_t chamber, const QPolygonF& polygon,
                          const ChannelPair& requested)
{
    static_cast<void>(storedPolygon(zone, chamber)); // the contracts of the zone and chamber
    const ChannelPair& pair = m_entries[zone].channel_pair;
    VEXOR_EXPECTS(sameChannelPair(pair, requested));
    // Converted back to the zone's own order, the reverse of what polygon() does when reading.
    const QPolygonF stored = isReversedChannelPair(pair, requested) ? withAxesExchanged(polygon) : polygon;
    auto& polygons = *m_entries[zone].polygons;
    if (m_values_locked_together) {
        std::fill(polygons.begin(), polygons.end(), stored);
    } else {
        polygons[chamber] = stored;
    }
    m_changed();
}

void Polygons::setValuesLockedTogether(bool locked)
{
    m_values_locked_together = locked;
    for (auto& entry : m_entries) {
        if (entry.polygons && !entry.polygons->empty()) {
            std::fill(entry.polygons->begin() + 1, entry.polygons->end(), entry.polygons->front());
        }
    }
    m_changed();
}

void Polygons::setChannelOrder(std::vector<std::size_t> channels)
{
    // Only the order may change. A new or missing channel breaks the contract, because zones refer
    // to channels by number.
    VEXOR_EXPECTS(std::is_permutation(channels.begin(), channels.end(), m_channels.begin(), m_channels.end()));
    m_channels = std::move(channels);
    m_changed();
}

// New chambers start with the polygon of the last existing chamber, or with an empty polygon if
// there is none yet. Undefined zones have no list to extend.
void Polygons::addChambers(std::size_t count)
{
    for (auto& entry : m_entries) {
        if (entry.polygons) {
            const QPolygonF last = entry.polygons->empty() ? QPolygonF() : entry.polygons->back();
            entry.polygons->insert(entry.polygons->end(), count, last);
        }
    }
    // Raised even when no zone is defined, since addZone() uses it to size new lists.
    m_chamber_count += count;
    m_changed();
}

void Polygons::removeChamber(std::size_t position)
{
    VEXOR_EXPECTS(position < m_chamber_count);
    // gsl::narrow throws if the value does not fit; doing this before the loop means no zone has
    // been changed by then.
    const auto offset = gsl::narrow<int>(position);
    for (auto& entry : m_entries) {
        if (entry.polygons) {
            entry.polygons->erase(entry.polygons->begin() + offset);
        }
    }
    --m_chamber_count;
    m_changed();
}

// Callbacks run in the order they were connected. The returned connection lets the caller
// disconnect again.
boost::signals2::connection Polygons::connectChanged(const std::function<void()>& callback)
{
    return m_changed.connect(callback, boost::signals2::at_back);
}

// The checks build on each other: the zone must exist before its polygons are tested, and these
// must be present before they are indexed. The reference becomes invalid when zones or chambers
// are added or removed.
const QPolygonF& Polygons::storedPolygon(std::size_t zone, std::size_t chamber) const
{
    VEXOR_EXPECTS(zone < m_entries.size());
    VEXOR_EXPECTS(m_entries[zone].polygons.has_value());
    VEXOR_EXPECTS(chamber < m_chamber_count);
    return (*m_entries[zone].polygons)[chamber];
}

bool Polygons::hasChannel(std::size_t channel) const
{
    return std::find(m_channels.begin(), m_channels.end(), channel) != m_channels.end();
}

} // namespace Vostra::LibOrvidQt::Zoning
