#pragma once
// The stage that corrects every kept droplet's fluorescence by the compensation in force.

#include "liborvidqt/compensation/Compensation.h"
#include "liborvidqt/pipeline/FilterModel.h"
#include "liborvidqt/pipeline/TransformationModel.h"

#include <memory>

namespace Vostra::LibOrvidQt::DropletPipeline {

// What the stage does to one droplet's values: a small value that a walk keeps, sharing its
// own copy of the matrix.
class Compensator {
public:
    // Leaves the values as they are.
    Compensator() = default;
    explicit Compensator(const LibOrvid::Compensation& compensation);

    // The compensated values of `values`.
    LibOrvid::FluorescenceMap operator()(const LibOrvid::FluorescenceMap& values) const;

private:
    std::shared_ptr<const LibOrvid::Compensation> m_compensation;
};

class CompensationModel : public TransformationModel<FilterModel, LibOrvid::Droplet> {
public:
    // Identity of three channels; droplets pass as exact copies. Forwards the input's changes.
    explicit CompensationModel(FilterModel& input);
    ~CompensationModel() override;

    const LibOrvid::Compensation& compensation() const { return m_compensation; }
    // The new transformation holds its own copy of the matrix; fires the change signal.
    void setCompensation(const LibOrvid::Compensation& compensation);

    // The transformation in force, for walks that build droplets in place.
    const Compensator& compensator() const { return m_compensator; }
    Function transformation() const override;

private:
    LibOrvid::Compensation m_compensation;
    Compensator m_compensator;
    boost::signals2::scoped_connection m_input_connection;
};

} // namespace Vostra::LibOrvidQt::DropletPipeline
