#pragma once
// The stage that attaches to every compensated droplet the zones of the zoning in force.

#include "liborvidqt/data/Index.h"
#include "liborvidqt/pipeline/CompensationModel.h"
#include "liborvidqt/zoning/Zoning.h"

#include <memory>

namespace Vostra::LibOrvidQt::DropletPipeline {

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

    // Built for the chamber number held now. Under threshold zoning a droplet's zone is its
    // zone code, found with one comparison per channel; under polygon zoning every zone is
    // tested and the droplet lists those that contain it, in zone order.
    Function transformation() const override;

private:
    LibOrvid::Index m_chamber;
    std::shared_ptr<const Zoning::Zoning> m_zoning;
    boost::signals2::scoped_connection m_input_connection;
};

} // namespace Vostra::LibOrvidQt::DropletPipeline
