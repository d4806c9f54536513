#pragma once
// A droplet as the analysis finds it: the detected object, why it was kept or rejected,
// and its fluorescence and class per channel.

#include "liborvid/analysis/Class.h"
#include "liborvid/analysis/DropletStatus.h"

#include "imageprocessing/Feature.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace Vostra::LibOrvid::Analysis {

struct Droplet : LibImageProcessing::Feature {
    std::int32_t status = statusCode(DropletStatus::Valid);
    // Channel number -> fluorescence in 16-bit grey levels.
    std::map<std::size_t, double> fluorescence;
    // Channel number -> class in that channel.
    std::map<std::size_t, Class> classes;

    Droplet() = default;
    Droplet(LibImageProcessing::Feature feature, std::int32_t status, std::map<std::size_t, double> fluorescence,
            std::map<std::size_t, Class> classes);

    // The fluorescence in `channel`, which must be present. (Named apart from the
    // `fluorescence` map, which C++ cannot share a name with.)
    double channelFluorescence(std::size_t channel) const;
    bool isValid() const;
    bool isRejected() const;
    // The class in `channel`, which must be present, is Positive.
    bool isPositive(std::size_t channel) const;
};

using DropletContainer_t = std::vector<Droplet>;

} // namespace Vostra::LibOrvid::Analysis
