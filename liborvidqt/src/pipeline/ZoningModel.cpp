#include "liborvidqt/pipeline/ZoningModel.h"

#include "libutils/Contract.h"
#include "libutils/MapAccess.h"


#include <utility>

namespace Vostra::LibOrvidQt::DropletPipeline {

namespace {

LibOrvid::DropletWithZones withZones(LibOrvid::Droplet&& droplet, std::vector<std::uint64_t> zones)
{
    LibOrvid::DropletWithZones result;
    result.position = droplet.position;
    result.fluorescence = std::move(droplet.fluorescence);
    result.zones = std::move(zones);
    return result;
}

// Channel id and threshold of one chamber, in ascending channel order: position p is bit p of
// the zone code.
using ChannelThresholds = std::vector<std::pair<std::size_t, std::size_t>>;

ZoningModel::Function thresholdTransformation(const Zoning::PosNegThreshold& zoning, std::size_t chamber)
{
    ChannelThresholds thresholds;
    for (const auto& entry : zoning.thresholdsOfChamber(chamber)) {
        thresholds.push_back(entry);
    }
    // zoneCount() is 2^n and checks that every bit fits the code.
    (void)zoning.zoneCount();
    return [thresholds](LibOrvid::Droplet droplet) {
        std::uint64_t code = 0;
        std::uint64_t bit = 1;
        for (const auto& [channel, threshold] : thresholds) {
            if (LibUtils::valueAt(droplet.fluorescence, channel) >= threshold) {
                code |= bit;
            }
            bit <<= 1U;
        }
        return withZones(std::move(droplet), {code});
    };
}

ZoningModel::Function zoneTestTransformation(std::shared_ptr<const Zoning::Zoning> zoning, std::size_t chamber)
{
    auto zones = Zoning::zoneIds(*zoning);
    return [zoning = std::move(zoning), zones = std::move(zones), chamber](LibOrvid::Droplet droplet) {
        std::vector<std::uint64_t> containing;
        for (const auto zone : zones) {
            if (Zoning::isInZone(*zoning, zone, chamber, droplet)) {
                containing.push_back(zone);
            }
        }
        return withZones(std::move(droplet), std::move(containing));
    };
}

} // namespace

ZoningModel::ZoningModel(CompensationModel& input, LibOrvid::Index chamber)
    : TransformationModel(input), m_chamber(std::move(chamber))
{
    m_input_connection = input.connectChanged([this] { notifyChanged(); });
}

ZoningModel::~ZoningModel() = default;

void ZoningModel::setZoning(std::shared_ptr<const Zoning::Zoning> zoning)
{
    m_zoning = std::move(zoning);
    notifyChanged();
}

void ZoningModel::decrementChamberIndex()
{
    VEXOR_EXPECTS(m_chamber.chamberNumber() != 0);
    m_chamber = LibOrvid::Index(m_chamber.chamberNumber() - 1, m_chamber.secondPart());
}

ZoningModel::Function ZoningModel::transformation() const
{
    if (!m_zoning) {
        return [](LibOrvid::Droplet droplet) { return withZones(std::move(droplet), {}); };
    }
    const std::size_t chamber = m_chamber.chamberNumber();
    const auto* thresholds = boost::get<Zoning::PosNegThreshold>(m_zoning.get());
    if (thresholds != nullptr && chamber < thresholds->chamberCount()) {
        return thresholdTransformation(*thresholds, chamber);
    }
    // Also a threshold zoning that lacks the chamber: the zone test reports the broken
    // contract at the first droplet, as it would for any other zoning.
    return zoneTestTransformation(m_zoning, chamber);
}

} // namespace Vostra::LibOrvidQt::DropletPipeline
