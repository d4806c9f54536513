#include "liborvidqt/pipeline/CompensationModel.h"

namespace Vostra::LibOrvidQt::DropletPipeline {

CompensationModel::CompensationModel(FilterModel& input)
    : TransformationModel(input), m_transformation([](const LibOrvid::Droplet& droplet) { return droplet; })
{
    m_input_connection = input.connectChanged([this] { notifyChanged(); });
}

CompensationModel::~CompensationModel() = default;

void CompensationModel::setCompensation(const LibOrvid::Compensation& compensation)
{
    m_compensation = compensation;
    m_transformation = [matrix = compensation](const LibOrvid::Droplet& droplet) {
        return LibOrvid::Droplet{droplet.position, matrix.apply(droplet.fluorescence)};
    };
    notifyChanged();
}

} // namespace Vostra::LibOrvidQt::DropletPipeline
