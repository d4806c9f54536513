#pragma once
// Spillover compensation calibrated from control chambers: per channel, positive controls
// (only that channel's target) and, optionally, negative controls without any target.

#include "liborvidqt/compensation/Compensation.h"
#include "liborvidqt/data/vocabulary/Index.h"

#include <QFuture>

#include <boost/optional.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vostra::LibOrvidQt {

namespace Data {
class DropletPipelines;
}
namespace DropletPipeline {
class AggregatorModel;
}

struct CompensationComputationInput {
    // May be empty.
    std::vector<LibOrvid::Index> ntcChambers;
    // Channel id -> its positive-control chambers, for the channels that have any.
    std::map<std::size_t, std::vector<LibOrvid::Index>> controlChambers;
    // One per channel of `channels`; 0 for a channel without controls.
    LibOrvid::RoundedThresholdContainer_t thresholds;
    std::vector<std::size_t> channelsWithoutControl;
    // Every channel of the experiment, ascending: position i is matrix index i.
    std::vector<std::size_t> channels;
};

// Reads the processed droplets the pipelines held when it was made; it lives for one
// computation. A chamber is addressed by its chamber number.
class CompensationComputer {
public:
    // No channel of `channelsWithoutControl` may have control chambers (contract).
    CompensationComputer(const Data::DropletPipelines* pipelines, CompensationComputationInput input);
    ~CompensationComputer();

    // Column b of the coefficients is the mean positive-minus-negative profile of channel b's
    // controls relative to its own channel; channels without control get an identity row and
    // column. The translation is the mean of the negative controls or, without them, per
    // channel the mean of its controls' droplets that are negative in every channel that has
    // controls. RuntimeError "Matrix is not invertible" when the numbers give no invertible
    // matrix (for instance a control without negative or positive droplets).
    LibOrvid::Compensation compute() const;

private:
    std::vector<double> spilloverProfile(std::size_t channel) const;
    std::vector<double> translation() const;

    std::shared_ptr<const DropletPipeline::AggregatorModel> m_buffers;
    CompensationComputationInput m_input;
};

// The computation's outcome, handed back from the background task.
struct CompensationComputationResult {
    boost::optional<LibOrvid::Compensation> compensation;
    // The error's message when there is no compensation.
    std::wstring error;
};

// Takes the pipelines' current buffers on the calling thread and computes on Qt's global
// thread pool, never on the caller's thread.
QFuture<CompensationComputationResult> computeCompensationInBackground(const Data::DropletPipelines& pipelines,
                                                                       CompensationComputationInput input);

} // namespace Vostra::LibOrvidQt
