#pragma once
// The stage that attaches to every compensated droplet the zones of the zoning in force.

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/pipeline/CompensationModel.h"
#include "liborvidqt/zoning/Zoning.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Vostra::LibOrvidQt::DropletPipeline {

// How the stage finds the zones of one droplet in one chamber: a small value that a walk
// keeps, sharing the zoning.
class ZoneClassifier {
public:
    // No zoning: no zones.
    ZoneClassifier() = default;
    // Under threshold zoning a droplet's zone is its zone code, found with one comparison per
    // channel; under polygon zoning every zone is tested.
    ZoneClassifier(std::shared_ptr<const Zoning::Zoning> zoning, std::size_t chamber);

    // The zones that contain the compensated droplet, in zone order. std::out_of_range
    // "invalid map<K, T> key" when the droplet lacks a channel of the thresholds.
    LibOrvid::ZoneList operator()(const LibOrvid::Droplet& droplet) const;
    // The same for a processed droplet's position and values (its own zones are not read).
    LibOrvid::ZoneList operator()(const LibOrvid::DropletWithZones& droplet) const;

private:
    std::uint64_t zoneCode(const LibOrvid::FluorescenceMap& values) const;

    std::shared_ptr<const Zoning::Zoning> m_zoning;
    std::size_t m_chamber = 0;
    bool m_by_code = false;
    // Threshold zoning: channel id and threshold, in ascending channel order (position p is
    // bit p of the code).
    std::vector<std::pair<std::size_t, std::size_t>> m_thresholds;
    // Any other zoning: every zone id, in zone order.
    std::vector<std::size_t> m_zones;
};

class ZoningModel : public TransformationModel<CompensationModel, LibOrvid::DropletWithZones> {
public:
    // Every droplet gets an empty zone list until the first setZoning. Forwards the input's
    // changes.
    ZoningModel(CompensationModel& input, LibOrvid::Index chamber);
    ~ZoningModel() override;

    const LibOrvid::Index& chamberIndex() const { return m_chamber; }
    // The zoning is shared, never changed in place; fires the change signal.
    void setZoning(std::shared_ptr<const Zoning::Zoning> zoning);
    // When a chamber before this one leaves the pipeline; the number must not be zero.
    void decrementChamberIndex();

    // For the chamber number held now, for walks that build droplets in place.
    ZoneClassifier classifier() const;
    Function transformation() const override;

private:
    LibOrvid::Index m_chamber;
    std::shared_ptr<const Zoning::Zoning> m_zoning;
    boost::signals2::scoped_connection m_input_connection;
};

} // namespace Vostra::LibOrvidQt::DropletPipeline
