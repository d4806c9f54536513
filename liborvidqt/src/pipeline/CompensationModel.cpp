#include "liborvidqt/pipeline/CompensationModel.h"

namespace Vostra::LibOrvidQt::DropletPipeline {

Compensator::Compensator(const LibOrvid::Compensation& compensation)
    : m_compensation(std::make_shared<const LibOrvid::Compensation>(compensation))
{
}

LibOrvid::FluorescenceMap Compensator::operator()(const LibOrvid::FluorescenceMap& values) const
{
    return m_compensation ? m_compensation->apply(values) : values;
}

CompensationModel::CompensationModel(FilterModel& input) : TransformationModel(input)
{
    m_input_connection = input.connectChanged([this] { notifyChanged(); });
}

CompensationModel::~CompensationModel() = default;

void CompensationModel::setCompensation(const LibOrvid::Compensation& compensation)
{
    m_compensation = compensation;
    m_compensator = Compensator(compensation);
    notifyChanged();
}

CompensationModel::Function CompensationModel::transformation() const
{
    return [compensator = m_compensator](const LibOrvid::Droplet& droplet) {
        return LibOrvid::Droplet{droplet.position, compensator(droplet.fluorescence)};
    };
}

} // namespace Vostra::LibOrvidQt::DropletPipeline
