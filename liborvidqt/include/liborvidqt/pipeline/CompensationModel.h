#pragma once
// The stage that corrects every kept droplet's fluorescence by the compensation in force.

#include "liborvidqt/compensation/Compensation.h"
#include "liborvidqt/pipeline/FilterModel.h"
#include "liborvidqt/pipeline/TransformationModel.h"

namespace Vostra::LibOrvidQt::DropletPipeline {

class CompensationModel : public TransformationModel<FilterModel, LibOrvid::Droplet> {
public:
    // Identity of three channels; droplets pass as exact copies. Forwards the input's changes.
    explicit CompensationModel(FilterModel& input);
    ~CompensationModel() override;

    const LibOrvid::Compensation& compensation() const { return m_compensation; }
    // The new transformation holds its own copy of the matrix; fires the change signal.
    void setCompensation(const LibOrvid::Compensation& compensation);

    Function transformation() const override { return m_transformation; }

private:
    LibOrvid::Compensation m_compensation;
    Function m_transformation;
    boost::signals2::scoped_connection m_input_connection;
};

} // namespace Vostra::LibOrvidQt::DropletPipeline
