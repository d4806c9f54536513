#pragma once
// First stage of a chamber's droplet pipeline: the droplets as the chamber stores them.

#include "liborvid/analysis/DataModelDroplet.h"
#include "libutils/Pimpl.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Vostra::LibOrvidQt::Data {
class Chamber;
}

namespace Vostra::LibOrvidQt::DropletPipeline {

class RawDataModel : private etl::utils::noncopyable {
public:
    using Iterator = std::vector<LibOrvid::Droplet>::const_iterator;
    using Reference = const LibOrvid::Droplet&;

    // The chamber outlives the stage.
    explicit RawDataModel(const Data::Chamber& chamber);

    const Data::Chamber& chamber() const { return *m_chamber; }

private:
    const Data::Chamber* m_chamber;
};

// (first, one past last) of the chamber's droplet list.
std::pair<RawDataModel::Iterator, RawDataModel::Iterator> rawDropletRange(const RawDataModel& model);
// The length of the chamber's droplet list; gsl::narrowing_error when it does not fit.
std::int64_t rawDropletCount(const RawDataModel& model);

} // namespace Vostra::LibOrvidQt::DropletPipeline
