#include "liborvidqt/zoning/Zoning.h"

#include <algorithm>

namespace Vostra::LibOrvidQt::Zoning {

namespace {

template <class Function>
decltype(auto) onAlternative(const Zoning& zoning, Function&& function)
{
    return boost::apply_visitor(std::forward<Function>(function), zoning);
}

template <class Function>
decltype(auto) onAlternative(Zoning& zoning, Function&& function)
{
    return boost::apply_visitor(std::forward<Function>(function), zoning);
}

std::size_t zoneCountOf(const PosNegThreshold& thresholds) { return thresholds.zoneCount(); }
std::size_t zoneCountOf(const Polygons& polygons) { return polygons.channelPairCount(); }

ZoneShape zoneShapeOf(const PosNegThreshold& thresholds, std::size_t zone, std::size_t chamber)
{
    return thresholds.zoneRanges(zone, chamber);
}

ZoneShape zoneShapeOf(const Polygons& polygons, std::size_t zone, std::size_t chamber)
{
    return polygons.zone(zone, chamber);
}

bool sameThresholds(const PosNegThreshold& a, const PosNegThreshold& b)
{
    if (a.channels() != b.channels() || a.chamberCount() != b.chamberCount()) {
        return false;
    }
    for (std::size_t chamber = 0; chamber < a.chamberCount(); ++chamber) {
        if (a.thresholdsOfChamber(chamber) != b.thresholdsOfChamber(chamber)) {
            return false;
        }
    }
    return true;
}

bool sameZone(const Polygons& a, const Polygons& b, std::size_t zone)
{
    if (a.channelPair(zone) != b.channelPair(zone) || a.isZoneDefined(zone) != b.isZoneDefined(zone)) {
        return false;
    }
    if (!a.isZoneDefined(zone)) {
        return true;
    }
    const ChannelPair pair = a.channelPair(zone);
    for (std::size_t chamber = 0; chamber < a.chamberCount(); ++chamber) {
        if (a.polygon(zone, chamber, pair) != b.polygon(zone, chamber, pair)) {
            return false;
        }
    }
    return true;
}

bool samePolygons(const Polygons& a, const Polygons& b)
{
    if (a.channels() != b.channels() || a.chamberCount() != b.chamberCount() ||
        a.channelPairCount() != b.channelPairCount()) {
        return false;
    }
    for (std::size_t zone = 0; zone < a.channelPairCount(); ++zone) {
        if (!sameZone(a, b, zone)) {
            return false;
        }
    }
    return true;
}

struct SameZoning : boost::static_visitor<bool> {
    bool operator()(const PosNegThreshold& a, const PosNegThreshold& b) const { return sameThresholds(a, b); }
    bool operator()(const Polygons& a, const Polygons& b) const { return samePolygons(a, b); }
    template <class A, class B>
    bool operator()(const A&, const B&) const
    {
        return false;
    }
};

} // namespace

bool isPosNegThreshold(const Zoning& zoning)
{
    return zoning.which() == 0;
}

bool isPolygons(const Zoning& zoning)
{
    return zoning.which() == 1;
}

std::size_t zoneCount(const Zoning& zoning)
{
    return onAlternative(zoning, [](const auto& alternative) { return zoneCountOf(alternative); });
}

std::vector<std::size_t> zoneIds(const Zoning& zoning)
{
    return onAlternative(zoning, [](const auto& alternative) { return alternative.zoneIds(); });
}

QString zoneName(const Zoning& zoning, std::size_t zone)
{
    return onAlternative(zoning, [zone](const auto& alternative) { return alternative.zoneName(zone); });
}

bool isInZone(const Zoning& zoning, std::size_t zone, std::size_t chamber, const LibOrvid::Droplet& droplet)
{
    return onAlternative(zoning, [&](const auto& alternative) { return alternative.isInZone(zone, chamber, droplet); });
}

bool isInZone(const Zoning& zoning, std::size_t zone, const LibOrvid::Index& chamber, const LibOrvid::Droplet& droplet)
{
    return isInZone(zoning, zone, chamber.chamberNumber(), droplet);
}

std::vector<std::size_t> channels(const Zoning& zoning)
{
    return onAlternative(zoning, [](const auto& alternative) { return alternative.channels(); });
}

void takeChannelOrder(Zoning& zoning, const std::vector<std::size_t>& channels)
{
    auto* polygons = boost::get<Polygons>(&zoning);
    if (polygons == nullptr) {
        return;
    }
    const auto own = polygons->channels();
    if (own != channels && std::is_permutation(own.begin(), own.end(), channels.begin(), channels.end())) {
        polygons->setChannelOrder(channels);
    }
}

std::size_t chamberCount(const Zoning& zoning)
{
    return onAlternative(zoning, [](const auto& alternative) { return alternative.chamberCount(); });
}

void addChambers(Zoning& zoning, std::size_t count)
{
    onAlternative(zoning, [count](auto& alternative) { alternative.addChambers(count); });
}

void removeChamber(Zoning& zoning, std::size_t chamber)
{
    onAlternative(zoning, [chamber](auto& alternative) { alternative.removeChamber(chamber); });
}

void removeChamber(Zoning& zoning, const LibOrvid::Index& chamber)
{
    removeChamber(zoning, chamber.chamberNumber());
}

bool areValuesLockedTogether(const Zoning& zoning)
{
    return onAlternative(zoning, [](const auto& alternative) { return alternative.areValuesLockedTogether(); });
}

void setValuesLockedTogether(Zoning& zoning, bool locked)
{
    onAlternative(zoning, [locked](auto& alternative) { alternative.setValuesLockedTogether(locked); });
}

boost::signals2::connection connectChanged(Zoning& zoning, const std::function<void()>& callback)
{
    return onAlternative(zoning, [&callback](auto& alternative) { return alternative.connectChanged(callback); });
}

void eraseZone(Zoning& zoning, std::size_t zone)
{
    if (auto* polygons = boost::get<Polygons>(&zoning)) {
        polygons->eraseZone(zone);
    }
}

boost::optional<ZoneShape> zoneShape(const Zoning& zoning, std::size_t zone, std::size_t chamber)
{
    return onAlternative(zoning, [&](const auto& alternative) { return zoneShapeOf(alternative, zone, chamber); });
}

boost::optional<ZoneShape> zoneShape(const Zoning& zoning, std::size_t zone, const LibOrvid::Index& chamber)
{
    return zoneShape(zoning, zone, chamber.chamberNumber());
}

bool equals(const Zoning& a, const Zoning& b)
{
    return boost::apply_visitor(SameZoning{}, a, b);
}

std::size_t threshold(const Zoning& zoning, const ThresholdKey& key)
{
    const auto* thresholds = boost::get<PosNegThreshold>(&zoning);
    return thresholds != nullptr ? key.thresholdIn(*thresholds) : 0;
}

void applyThresholdChange(Zoning& zoning, const ThresholdChange& change)
{
    if (auto* thresholds = boost::get<PosNegThreshold>(&zoning)) {
        change.applyTo(*thresholds);
    }
}

} // namespace Vostra::LibOrvidQt::Zoning
