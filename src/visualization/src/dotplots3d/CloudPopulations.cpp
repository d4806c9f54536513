#include "visualization/dotplots3d/CloudPopulations.h"

#include "liborvidgui/style/Palette.h"
#include "libutils/Contract.h"
#include "threedee/SceneMapping.h"

namespace Vostra::Gui::Visualization::Dotplots {

namespace {

constexpr int zonePopulationCount = 8;

int populationOf(const LibOrvid::DropletWithZones& droplet, const CloudLayout& layout, int populationCount)
{
    if (!layout.byZone || droplet.zones.empty()) {
        return 0;
    }
    const auto zone = droplet.zones.front();
    VEXOR_EXPECTS(zone < static_cast<std::uint64_t>(populationCount));
    return static_cast<int>(zone);
}

} // namespace

bool sortsByZone(std::size_t channelCount, const LibOrvidQt::Zoning::Zoning& current,
                 const LibOrvidQt::Zoning::Zoning& temporary)
{
    return channelCount == 3 && !LibOrvidQt::Zoning::isPolygons(current) && !LibOrvidQt::Zoning::isPolygons(temporary);
}

QList<ThreeDee::DataPopulation> initialPopulations(const LibOrvidQt::Zoning::Zoning& zoning)
{
    QList<ThreeDee::DataPopulation> populations;
    if (LibOrvidQt::Zoning::zoneIds(zoning).empty()) {
        populations.append({QColor(LibOrvidGui::negativeDotColor), {}});
        return populations;
    }
    const bool polygons = LibOrvidQt::Zoning::isPolygons(zoning);
    for (int population = 0; population < zonePopulationCount; ++population) {
        populations.append({polygons ? QColor(LibOrvidGui::negativeDotColor)
                                     : LibOrvidGui::fullColorDotPalette.at(population),
                            {}});
    }
    return populations;
}

QList<ThreeDee::DataPopulation> computeChamberPopulations(const LibOrvidQt::Data::MultiChamberDropletRange& droplets,
                                                          const CloudLayout& layout,
                                                          QList<ThreeDee::DataPopulation> populations)
{
    const int count = populations.size();
    VEXOR_EXPECTS(count > 0);
    // The droplet records are large: they are read once, into their points and populations,
    // which are then sorted so that each population holds its points without spare room.
    std::vector<QVector3D> points;
    std::vector<int> memberOf;
    points.reserve(droplets.size());
    memberOf.reserve(droplets.size());
    std::vector<int> sizes(static_cast<std::size_t>(count), 0);
    for (const auto& droplet : droplets) {
        points.emplace_back(ThreeDee::exactFloat(droplet.fluorescence.at(layout.channels[0])),
                            ThreeDee::exactFloat(droplet.fluorescence.at(layout.channels[1])),
                            ThreeDee::exactFloat(droplet.fluorescence.at(layout.channels[2])));
        memberOf.push_back(populationOf(droplet, layout, count));
        ++sizes[static_cast<std::size_t>(memberOf.back())];
    }
    for (int population = 0; population < count; ++population) {
        populations[population].points.reserve(populations[population].points.size() +
                                                sizes[static_cast<std::size_t>(population)]);
    }
    for (std::size_t k = 0; k < points.size(); ++k) {
        populations[memberOf[k]].points.append(points[k]);
    }
    return populations;
}

QList<ThreeDee::DataPopulation> mergePopulations(std::vector<QList<ThreeDee::DataPopulation>> chambers)
{
    VEXOR_EXPECTS(!chambers.empty());
    QList<ThreeDee::DataPopulation> merged;
    for (const auto& population : chambers.front()) {
        merged.append({population.color, {}});
    }
    for (int population = 0; population < merged.size(); ++population) {
        int total = 0;
        for (const auto& chamber : chambers) {
            total += population < chamber.size() ? chamber.at(population).points.size() : 0;
        }
        merged[population].points.reserve(total);
    }
    for (auto& chamber : chambers) {
        for (int population = 0; population < merged.size() && population < chamber.size(); ++population) {
            merged[population].points.append(chamber.at(population).points);
        }
        chamber.clear();
    }
    return merged;
}

} // namespace Vostra::Gui::Visualization::Dotplots
