#include "liborvidqt/pipeline/RawDataModel.h"

#include "liborvidqt/data/Chamber.h"

#include <gsl/narrow>

namespace Vostra::LibOrvidQt::DropletPipeline {

RawDataModel::RawDataModel(const Data::Chamber& chamber) : m_chamber(&chamber) {}

std::pair<RawDataModel::Iterator, RawDataModel::Iterator> rawDropletRange(const RawDataModel& model)
{
    const auto& droplets = model.chamber().droplets();
    return {droplets.begin(), droplets.end()};
}

std::int64_t rawDropletCount(const RawDataModel& model)
{
    return gsl::narrow<std::int64_t>(model.chamber().droplets().size());
}

} // namespace Vostra::LibOrvidQt::DropletPipeline
