#pragma once
// Small fixtures of the pipeline tests: chambers with droplets given by hand.

#include "datamodelsupport/ChamberBuilder.h"
#include "liborvidqt/pipeline/DropletPipelines.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace Vostra::PipelineTests {

// A droplet at (x, y) with values for channels 0, 1, 2, ... in order.
inline LibOrvid::Droplet droplet(std::int32_t x, std::int32_t y, std::initializer_list<std::uint64_t> values)
{
    LibOrvid::Droplet result;
    result.position = {x, y};
    std::size_t channel = 0;
    for (const auto value : values) {
        result.fluorescence[channel++] = value;
    }
    return result;
}

inline std::unique_ptr<LibOrvidQt::Data::Chamber> chamberOf(std::vector<LibOrvid::Droplet> droplets,
                                                            std::vector<std::size_t> channels = {0, 1, 2})
{
    return std::make_unique<LibOrvidQt::Data::Chamber>(
        TestSupport::ChamberBuilder(std::move(channels)).droplets(std::move(droplets)).build());
}

} // namespace Vostra::PipelineTests
