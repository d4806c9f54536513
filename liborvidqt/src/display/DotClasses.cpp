#include "liborvidqt/display/DotClasses.h"

#include "liborvidqt/dataset/DropletData.h"
#include "liborvidqt/zoning/ZoneCodes.h"
#include "libutils/Contract.h"


#include <boost/optional.hpp>

#include <algorithm>
#include <iterator>

namespace Vostra::LibOrvidQt {

namespace {

const QColor negativeColor{QStringLiteral("#4B4F5D")};
const QColor multiPositiveColor{QStringLiteral("#B2B2B2")};

bool containsAny(const std::vector<std::size_t>& zones, const std::vector<std::size_t>& selected)
{
    return std::any_of(zones.begin(), zones.end(), [&](std::size_t zone) {
        return std::find(selected.begin(), selected.end(), zone) != selected.end();
    });
}

bool contains(const std::vector<std::size_t>& zones, std::size_t zone)
{
    return std::find(zones.begin(), zones.end(), zone) != zones.end();
}

// Position of the channel among the experiment's channels, when it is one of them.
boost::optional<std::size_t> positionOf(const std::vector<std::size_t>& channels, std::size_t channel)
{
    const auto found = std::find(channels.begin(), channels.end(), channel);
    if (found == channels.end()) {
        return boost::none;
    }
    return static_cast<std::size_t>(std::distance(channels.begin(), found));
}

bool isPositive(const Zoning::ChannelClasses& classes, std::size_t channel)
{
    const auto found = classes.find(channel);
    return found != classes.end() && found->second == Zoning::positiveClass;
}

// The palette class of the positive ones among the given channels, alone.
std::size_t paletteClassOf(const std::vector<std::size_t>& channels, const Zoning::ChannelClasses& classes,
                           std::initializer_list<std::size_t> shown)
{
    std::size_t code = 0;
    for (const auto channel : shown) {
        const auto position = positionOf(channels, channel);
        if (position && isPositive(classes, channel)) {
            code |= Zoning::powerOfTwo(*position);
        }
    }
    return code + 1;
}

std::size_t firstZone(const std::vector<std::size_t>& zones)
{
    VEXOR_EXPECTS(!zones.empty());
    return zones.front();
}

QColor paletteColor(std::size_t dotClass)
{
    VEXOR_EXPECTS(dotClass >= 1 && dotClass <= fullColorDotPalette().size());
    return fullColorDotPalette()[dotClass - 1];
}

} // namespace

const std::vector<QColor>& fullColorDotPalette()
{
    static const std::vector<QColor> palette{
        QColor("#4B4F5D"), QColor("#2B4B9B"), QColor("#67B32E"), QColor("#6DC6D9"),
        QColor("#E52620"), QColor("#A6539B"), QColor("#F3E600"), QColor("#B2B2B2")};
    return palette;
}

DotClassifier1d::DotClassifier1d(const Data::DropletData* dataSet, int colorMode, std::vector<std::size_t> zoneIds,
                                 std::size_t channel, std::vector<std::size_t> selectedZoneIds)
    : m_data_set(dataSet), m_color_mode(colorMode), m_zone_ids(std::move(zoneIds)), m_channel(channel),
      m_selected_zone_ids(std::move(selectedZoneIds))
{
}

std::size_t DotClassifier1d::populationClass() const
{
    return containsAny(m_zone_ids, m_selected_zone_ids) ? 0 : 1;
}

std::size_t DotClassifier1d::classOf() const
{
    const auto channels = m_data_set->channelIds();
    if (!positionOf(channels, m_channel)) {
        return 1;
    }
    const auto zone = firstZone(m_zone_ids);
    if (m_color_mode == PopulationSelectionColors) {
        return contains(m_selected_zone_ids, zone) ? 0 : 1;
    }
    const auto classes = Zoning::classesOfZoneCode(zone, channels);
    if (m_data_set->usesFullColorChannels()) {
        if (m_color_mode == EightColors) {
            return zone + 1;
        }
        return paletteClassOf(channels, classes, {m_channel});
    }
    return isPositive(classes, m_channel) ? 2 : 1;
}

DotClassifier2d::DotClassifier2d(const Data::DropletData* dataSet, int colorMode, std::vector<std::size_t> zoneIds,
                                 std::size_t xChannel, std::size_t yChannel, std::vector<std::size_t> selectedZoneIds)
    : m_data_set(dataSet), m_color_mode(colorMode), m_zone_ids(std::move(zoneIds)), m_x_channel(xChannel),
      m_y_channel(yChannel), m_selected_zone_ids(std::move(selectedZoneIds))
{
}

std::size_t DotClassifier2d::populationClass() const
{
    return containsAny(m_zone_ids, m_selected_zone_ids) ? 0 : 1;
}

std::size_t DotClassifier2d::classOf() const
{
    const auto zone = firstZone(m_zone_ids);
    if (m_color_mode == PopulationSelectionColors) {
        return contains(m_selected_zone_ids, zone) ? 0 : 1;
    }
    const auto channels = m_data_set->channelIds();
    const auto classes = Zoning::classesOfZoneCode(zone, channels);
    if (!m_data_set->usesFullColorChannels()) {
        if (!positionOf(channels, m_x_channel) || !positionOf(channels, m_y_channel)) {
            return 1;
        }
        const bool x = isPositive(classes, m_x_channel);
        const bool y = isPositive(classes, m_y_channel);
        return x && y ? 4 : x ? 2 : y ? 3 : 1;
    }
    if (m_color_mode == FourColors) {
        return paletteClassOf(channels, classes, {m_x_channel, m_y_channel});
    }
    return zone + 1;
}

std::size_t dotClass(const DotClassifier1d& classifier, const Zoning::Zoning& zoning)
{
    return Zoning::isPolygons(zoning) ? classifier.populationClass() : classifier.classOf();
}

std::size_t dotClass(const DotClassifier2d& classifier, const Zoning::Zoning& zoning)
{
    return Zoning::isPolygons(zoning) ? classifier.populationClass() : classifier.classOf();
}

QColor dotColor1d(const Data::DropletData& dataSet, std::size_t dotClass, std::size_t channel, const QColor& highlight)
{
    if (dotClass == 0) {
        return highlight;
    }
    if (dataSet.usesFullColorChannels()) {
        return paletteColor(dotClass);
    }
    return dotClass == 1 ? negativeColor : dataSet.channelColor(channel);
}

QColor dotColor2d(const Data::DropletData& dataSet, std::size_t dotClass, std::size_t xChannel, std::size_t yChannel,
                  const QColor& highlight)
{
    if (dotClass == 0) {
        return highlight;
    }
    if (dataSet.usesFullColorChannels()) {
        return paletteColor(dotClass);
    }
    switch (dotClass) {
    case 1:
        return negativeColor;
    case 2:
        return dataSet.channelColor(xChannel);
    case 3:
        return dataSet.channelColor(yChannel);
    default:
        return multiPositiveColor;
    }
}

} // namespace Vostra::LibOrvidQt
