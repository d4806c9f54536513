#include "liborvidqt/io/ZoningAndPopulationsJson.h"

#include "io/JsonReaders.h"
#include "liborvidqt/io/ZoningKindNames.h"

#include "libutils/Log.h"

#include <QString>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace Vostra::LibOrvidQt::IO {

namespace Impl {

// One polygon zone as read, before it joins the polygon zoning.
struct PolyZone {
    std::size_t x_channel = 0;
    std::size_t y_channel = 0;
    QPolygonF polygon;
};

} // namespace Impl

namespace {

using nlohmann::json;
using Population::PopulationHolder;
using PopulationRecord = Population::Population;
using PopulationIndex = Population::Index;

// Reading.

boost::optional<std::vector<std::size_t>> readIdList(const json& list)
{
    return readJsonArray(list, [](const json& id) { return boost::make_optional(Detail::toSize(id)); });
}

boost::optional<QPolygonF> readPolygon(const json& points)
{
    const auto vertices = readJsonArray(points, [](const json& point) {
        return combineJsonReaders(jsonKey<double>(point, "x"), jsonKey<double>(point, "y"));
    });
    if (!vertices) {
        return boost::none;
    }
    QPolygonF polygon;
    polygon.reserve(static_cast<int>(vertices->size()));
    for (const auto& [x, y] : *vertices) {
        polygon.append(QPointF(x, y));
    }
    return polygon;
}

boost::optional<Impl::PolyZone> readPolyZone(const json& zone)
{
    auto read = combineJsonReaders(jsonKey<std::size_t>(zone, "x_channel"), jsonKey<std::size_t>(zone, "y_channel"),
                                   jsonKey(zone, "polygon", readPolygon));
    if (!read) {
        return boost::none;
    }
    return Impl::PolyZone{std::get<0>(*read), std::get<1>(*read), std::move(std::get<2>(*read))};
}

// "channels" and the values-locked flag, common to both kinds.
boost::optional<std::tuple<std::vector<std::size_t>, bool>> readZoningHeader(const json& zoning)
{
    auto header = combineJsonReaders(jsonKey(zoning, "channels", readIdList),
                                     jsonKey<bool>(zoning, "are_values_locked_together"));
    if (!header || std::get<0>(*header).size() > maximumZoningFileChannels) {
        return boost::none;
    }
    return header;
}

boost::optional<Zoning::Zoning> readThresholdZoning(const json& zoning)
{
    const auto header = readZoningHeader(zoning);
    if (!header) {
        return boost::none;
    }
    const auto& [channels, locked] = *header;
    const auto thresholds = readJsonKey(zoning, "thresholds", readIdList);
    if (!thresholds || thresholds->size() != channels.size()) {
        return boost::none;
    }
    Zoning::PosNegThreshold threshold(channels, 1, locked);
    // A channel listed twice keeps its later threshold.
    for (std::size_t k = 0; k < channels.size(); ++k) {
        threshold.setChannelThreshold(channels[k], (*thresholds)[k]);
    }
    return Zoning::Zoning(std::move(threshold));
}

boost::optional<Zoning::Zoning> readPolygonZoning(const json& zoning)
{
    const auto header = readZoningHeader(zoning);
    if (!header) {
        return boost::none;
    }
    const auto& [channels, locked] = *header;
    const auto zones = readJsonKey(zoning, "zones", [](const json& list) { return readJsonArray(list, readPolyZone); });
    if (!zones) {
        return boost::none;
    }
    const auto isChannel = [&channels = channels](std::size_t channel) {
        return std::find(channels.begin(), channels.end(), channel) != channels.end();
    };
    Zoning::Polygons polygons(channels, 1, locked);
    for (const auto& zone : *zones) {
        if (!isChannel(zone.x_channel) || !isChannel(zone.y_channel)) {
            return boost::none;
        }
        polygons.addZone(zone.x_channel, zone.y_channel, zone.polygon);
    }
    return Zoning::Zoning(std::move(polygons));
}

boost::optional<Zoning::Zoning> readZoning(const json& document)
{
    return readJsonKey(document, "zoning", [](const json& zoning) -> boost::optional<Zoning::Zoning> {
        const auto type = readJsonKey<std::string>(zoning, "type");
        if (!type) {
            return boost::none;
        }
        if (*type == thresholdZoningKindName) {
            return readThresholdZoning(zoning);
        }
        if (*type == polygonZoningKindName) {
            return readPolygonZoning(zoning);
        }
        return boost::none;
    });
}

boost::optional<PopulationRecord> readPopulation(const json& entry)
{
    auto read = combineJsonReaders(jsonKey<std::string>(entry, "name"), jsonKey<std::string>(entry, "color"),
                                   jsonKey(entry, "zones", readIdList),
                                   jsonKey<bool>(entry, "m_has_specific_negative_zones"));
    if (!read) {
        return boost::none;
    }
    auto& [name, color, zones, hasNegativeZones] = *read;
    PopulationRecord population(std::move(zones), QString::fromStdString(name), QColor(QString::fromStdString(color)));
    population.m_has_specific_negative_zones = hasNegativeZones;
    auto negativeZones = readJsonKey(entry, "negative_zones", readIdList);
    // The list is there exactly when the flag asks for it.
    if (hasNegativeZones != static_cast<bool>(negativeZones)) {
        return boost::none;
    }
    if (negativeZones) {
        population.negative_zones = std::move(*negativeZones);
    }
    return population;
}

boost::optional<PopulationHolder> readPopulations(const json& document)
{
    auto populations =
        readJsonKey(document, "populations", [](const json& list) { return readJsonArray(list, readPopulation); });
    if (!populations) {
        return boost::none;
    }
    return PopulationHolder(std::move(*populations));
}

boost::optional<ZoningAndPopulations> checkZoneIds(ZoningAndPopulations value)
{
    const std::size_t zoneCount = Zoning::zoneCount(value.zoning);
    const auto allBelow = [zoneCount](const std::vector<std::size_t>& ids) {
        return std::all_of(ids.begin(), ids.end(), [zoneCount](std::size_t id) { return id < zoneCount; });
    };
    for (std::size_t i = 0; i < value.populations.size(); ++i) {
        const PopulationRecord& population = value.populations.at(PopulationIndex(i));
        if (!allBelow(population.zones) || !allBelow(population.negative_zones)) {
            return boost::none;
        }
    }
    return value;
}

boost::optional<ZoningAndPopulations> readDocument(const std::string& text)
{
    const json document = parseJsonDocument(text);
    auto read = combineJsonReaders([&document] { return readZoning(document); },
                                   [&document] { return readPopulations(document); });
    if (!read) {
        return boost::none;
    }
    return checkZoneIds(ZoningAndPopulations{std::move(std::get<0>(*read)), std::move(std::get<1>(*read))});
}

// Writing.

json idListToJson(const std::vector<std::size_t>& ids)
{
    return json(ids);
}

json polygonToJson(const QPolygonF& polygon)
{
    json points = json::array();
    for (const QPointF& point : polygon) {
        points.push_back({{"x", point.x()}, {"y", point.y()}});
    }
    return points;
}

json thresholdZoningToJson(const Zoning::PosNegThreshold& zoning, std::size_t chamber)
{
    json thresholds = json::array();
    for (const std::size_t channel : zoning.channels()) {
        thresholds.push_back(chamber < zoning.chamberCount() ? zoning.thresholdsOfChamber(chamber).at(channel) : 0);
    }
    return {{"type", thresholdZoningKindName},
            {"channels", idListToJson(zoning.channels())},
            {"are_values_locked_together", zoning.areValuesLockedTogether()},
            {"thresholds", std::move(thresholds)}};
}

json polyZonesToJson(const Zoning::Polygons& zoning, std::size_t chamber)
{
    json zones = json::array();
    for (std::size_t zone = 0; zone < zoning.channelPairCount(); ++zone) {
        const Zoning::ChannelPair pair = zoning.channelPair(zone);
        const QPolygonF polygon = chamber < zoning.chamberCount() ? zoning.polygon(zone, chamber, pair) : QPolygonF();
        zones.push_back({{"x_channel", pair.x()}, {"y_channel", pair.y()}, {"polygon", polygonToJson(polygon)}});
    }
    return zones;
}

json polygonZoningToJson(const Zoning::Polygons& zoning, std::size_t chamber)
{
    return {{"type", polygonZoningKindName},
            {"channels", idListToJson(zoning.channels())},
            {"are_values_locked_together", zoning.areValuesLockedTogether()},
            {"zones", polyZonesToJson(zoning, chamber)}};
}

class ZoningToJson : public boost::static_visitor<json> {
public:
    explicit ZoningToJson(std::size_t chamber) : m_chamber(chamber) {}
    json operator()(const Zoning::PosNegThreshold& zoning) const { return thresholdZoningToJson(zoning, m_chamber); }
    json operator()(const Zoning::Polygons& zoning) const { return polygonZoningToJson(zoning, m_chamber); }

private:
    std::size_t m_chamber;
};

json zoningToJson(const Zoning::Zoning& zoning, std::size_t chamber)
{
    return boost::apply_visitor(ZoningToJson(chamber), zoning);
}

json populationToJson(const PopulationRecord& population)
{
    json entry = {{"name", population.name.toStdString()},
                  {"color", population.color.name().toStdString()},
                  {"zones", idListToJson(population.zones)},
                  {"m_has_specific_negative_zones", population.m_has_specific_negative_zones}};
    if (population.m_has_specific_negative_zones) {
        entry["negative_zones"] = idListToJson(population.negative_zones);
    }
    return entry;
}

json populationsToJson(const PopulationHolder& populations)
{
    json list = json::array();
    for (std::size_t i = 0; i < populations.size(); ++i) {
        list.push_back(populationToJson(populations.at(PopulationIndex(i))));
    }
    return list;
}

} // namespace

boost::optional<ZoningAndPopulations> readZoningAndPopulationsJson(const std::string& text)
{
    try {
        return readDocument(text);
    } catch (const std::exception& error) {
        // Parse and type errors name the place of the fault; the text may hold bytes that are
        // no UTF-8, which the conversion replaces.
        LibUtils::log(L"Zoning file: " + QString::fromUtf8(error.what()).toStdWString(), LibUtils::Warning);
        return boost::none;
    } catch (...) {
        return boost::none;
    }
}

std::string writeZoningAndPopulationsJson(const ZoningAndPopulations& value, const LibOrvid::Index& chamber)
{
    json document = json::object();
    document["version"] = "1.0";
    document["zoning"] = zoningToJson(value.zoning, chamber.chamberNumber());
    document["populations"] = populationsToJson(value.populations);
    return dumpJsonDocument(document, 4);
}

} // namespace Vostra::LibOrvidQt::IO
