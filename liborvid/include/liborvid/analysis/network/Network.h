#pragma once

#include <cstdint>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Cnn {

// A droplet-identification model: patches in, two scores per patch out.
class Network {
public:
    virtual ~Network() = default;
    // The patches of a batch, one after the other; returns the scores of class 0 and
    // class 1 (a good droplet) of every patch, in batch order.
    virtual std::vector<float> forward(std::vector<float> input) = 0;
    // The patch size the model takes: [width, height, channels].
    virtual std::vector<std::int64_t> inputShape() = 0;
};

} // namespace Vostra::LibOrvid::Analysis::Cnn
