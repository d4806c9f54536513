#include "liborvidqt/display/DotClassTable.h"

#include "liborvidqt/dataset/DropletData.h"
#include "liborvidqt/display/DotClasses.h"
#include "liborvidqt/zoning/ZoneCodes.h"

#include <algorithm>

namespace Vostra::LibOrvidQt {

namespace {

std::vector<bool> selectedFlags(const std::vector<std::size_t>& selectedZoneIds)
{
    if (selectedZoneIds.empty()) {
        return {};
    }
    std::vector<bool> flags(*std::max_element(selectedZoneIds.begin(), selectedZoneIds.end()) + 1, false);
    for (const auto zone : selectedZoneIds) {
        flags[zone] = true;
    }
    return flags;
}

// `classOfZone` gives the class of a droplet whose first zone is the code.
template <class ClassOfZone>
std::vector<std::size_t> classesOfEveryCode(const Data::DropletData& dataSet, const ClassOfZone& classOfZone)
{
    const auto codes = Zoning::powerOfTwo(dataSet.channelCount());
    std::vector<std::size_t> classes(codes);
    for (std::size_t code = 0; code < codes; ++code) {
        classes[code] = classOfZone(code);
    }
    return classes;
}

} // namespace

DotClassTable DotClassTable::for2d(const Data::DropletData& dataSet, int colorMode, std::size_t xChannel,
                                   std::size_t yChannel, std::vector<std::size_t> selectedZoneIds, bool polygonZoning)
{
    DotClassTable table;
    table.m_polygon_zoning = polygonZoning;
    table.m_key = {2, static_cast<std::size_t>(colorMode), xChannel, yChannel};
    if (polygonZoning) {
        table.m_selected = selectedFlags(selectedZoneIds);
        return table;
    }
    const auto* data = &dataSet;
    auto classOfZone = [data, colorMode, xChannel, yChannel, selectedZoneIds](std::size_t zone) {
        return DotClassifier2d(data, colorMode, {zone}, xChannel, yChannel, selectedZoneIds).classOf();
    };
    table.m_by_zone = classesOfEveryCode(dataSet, classOfZone);
    table.m_beyond_table = classOfZone;
    table.m_key.insert(table.m_key.end(), selectedZoneIds.begin(), selectedZoneIds.end());
    return table;
}

DotClassTable DotClassTable::for1d(const Data::DropletData& dataSet, int colorMode, std::size_t channel,
                                   std::vector<std::size_t> selectedZoneIds, bool polygonZoning)
{
    DotClassTable table;
    table.m_polygon_zoning = polygonZoning;
    table.m_key = {1, static_cast<std::size_t>(colorMode), channel};
    if (polygonZoning) {
        table.m_selected = selectedFlags(selectedZoneIds);
        return table;
    }
    const auto* data = &dataSet;
    auto classOfZone = [data, colorMode, channel, selectedZoneIds](std::size_t zone) {
        return DotClassifier1d(data, colorMode, {zone}, channel, selectedZoneIds).classOf();
    };
    table.m_by_zone = classesOfEveryCode(dataSet, classOfZone);
    table.m_beyond_table = classOfZone;
    table.m_key.insert(table.m_key.end(), selectedZoneIds.begin(), selectedZoneIds.end());
    return table;
}

} // namespace Vostra::LibOrvidQt
