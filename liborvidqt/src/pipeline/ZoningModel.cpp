#include "liborvidqt/pipeline/ZoningModel.h"

#include "libutils/Contract.h"

#include <stdexcept>
#include <utility>

namespace Vostra::LibOrvidQt::DropletPipeline {

ZoneClassifier::ZoneClassifier(std::shared_ptr<const Zoning::Zoning> zoning, std::size_t chamber)
    : m_zoning(std::move(zoning)), m_chamber(chamber)
{
    VEXOR_EXPECTS(m_zoning != nullptr);
    const auto* thresholds = boost::get<Zoning::PosNegThreshold>(m_zoning.get());
    // A threshold zoning that lacks the chamber goes through the zone test, which reports the
    // broken contract at the first droplet, as it would for any other zoning.
    m_by_code = thresholds != nullptr && chamber < thresholds->chamberCount();
    if (m_by_code) {
        // zoneCount() is 2^n and checks that every bit fits the code.
        (void)thresholds->zoneCount();
        for (const auto& entry : thresholds->thresholdsOfChamber(chamber)) {
            m_thresholds.push_back(entry);
        }
    } else {
        m_zones = Zoning::zoneIds(*m_zoning);
    }
}

std::uint64_t ZoneClassifier::zoneCode(const LibOrvid::FluorescenceMap& values) const
{
    // Both lists ascend by channel: one walk over the droplet's values.
    std::uint64_t code = 0;
    std::uint64_t bit = 1;
    auto value = values.begin();
    for (const auto& [channel, threshold] : m_thresholds) {
        while (value != values.end() && value->first < channel) {
            ++value;
        }
        if (value == values.end() || value->first != channel) {
            throw std::out_of_range("invalid map<K, T> key");
        }
        if (value->second >= threshold) {
            code |= bit;
        }
        bit <<= 1U;
    }
    return code;
}

LibOrvid::ZoneList ZoneClassifier::operator()(const LibOrvid::Droplet& droplet) const
{
    if (m_by_code) {
        return {zoneCode(droplet.fluorescence)};
    }
    LibOrvid::ZoneList containing;
    for (const auto zone : m_zones) {
        if (Zoning::isInZone(*m_zoning, zone, m_chamber, droplet)) {
            containing.push_back(zone);
        }
    }
    return containing;
}

LibOrvid::ZoneList ZoneClassifier::operator()(const LibOrvid::DropletWithZones& droplet) const
{
    if (m_by_code) {
        return {zoneCode(droplet.fluorescence)};
    }
    if (m_zones.empty()) {
        return {};
    }
    return (*this)(LibOrvid::Droplet{droplet.position, droplet.fluorescence});
}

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

ZoneClassifier ZoningModel::classifier() const
{
    return m_zoning ? ZoneClassifier(m_zoning, m_chamber.chamberNumber()) : ZoneClassifier();
}

ZoningModel::Function ZoningModel::transformation() const
{
    return [classifier = classifier()](LibOrvid::Droplet droplet) {
        auto zones = classifier(droplet);
        return LibOrvid::DropletWithZones(std::move(droplet), std::move(zones));
    };
}

} // namespace Vostra::LibOrvidQt::DropletPipeline
