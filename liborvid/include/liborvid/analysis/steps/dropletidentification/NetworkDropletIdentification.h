#pragma once
// Step 4, network variant: the droplets still valid after the shared checks are cut out of
// the raw channel images as patches and judged in batches of ten by a convolutional
// network; a droplet the network does not find good enough gets status 11 (Coalescence).

#include "imageprocessing/Feature.h"
#include "liborvid/analysis/ChamberLocatorResult.h"
#include "liborvid/analysis/ChipAllChannels.h"
#include "liborvid/analysis/Config.h"
#include "liborvid/analysis/Droplet.h"
#include "liborvid/analysis/QualityCriteria.h"
#include "liborvid/analysis/network/Network.h"
#include "liborvid/analysis/steps/dropletidentification/DropletIdentificationBase.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Steps {

class DropletIdentificationWithCNN : public DropletIdentificationBase {
public:
    // Droplets go to the network in batches of this many.
    static constexpr std::size_t batchSize = 10;

    // The droplets waiting for the network and their patches, one after the other.
    struct Batch {
        std::vector<Droplet*> droplets;
        std::vector<float> values;
    };

    // Loads the model `m_identification_neural_network` (which must be set) from
    // `modelFolder` (an existing directory). Throws RuntimeError when the name is not a
    // bare file name or the file does not exist, and std::runtime_error
    // "unable to create network : ..." when it cannot be loaded or needs more channels
    // than the configuration has.
    DropletIdentificationWithCNN(const std::wstring& modelFolder, std::wostream& log, const Config& config,
                                 QualityCriteria& qualityCriteria, std::vector<LibImageProcessing::Feature>&& features,
                                 std::optional<int> cudaDevice);
    // The same with a network already made.
    DropletIdentificationWithCNN(std::unique_ptr<Cnn::Network> network, std::wostream& log, const Config& config,
                                 QualityCriteria& qualityCriteria, std::vector<LibImageProcessing::Feature>&& features);
    ~DropletIdentificationWithCNN() override;

    DropletContainer_t run(const ChamberLocatorResult& chamberPosition, const ChipAllChannels& chip,
                           const LibUtils::SizePoint& cropOrigin);

    // The model file's network; throws as the constructor does.
    static std::unique_ptr<Cnn::Network> createNetwork(const std::wstring& modelPath, std::optional<int> cudaDevice);
    // Two scores per droplet of a batch of n; any failure becomes std::runtime_error
    // "unable to run CNN".
    std::vector<double> runNetwork(Cnn::Network& network, std::size_t n, const std::vector<float>& input) const;

    // The channels a patch is cut from: the reference channel for a one-channel model,
    // else channels 0 to C - 1.
    std::vector<std::size_t> patchChannels() const;
    // The droplet's patch, in grey levels: channel by channel, row by row; empty when the
    // patch would reach past the raw image.
    std::vector<float> dropletPatch(const ChipAllChannels& chip, const Droplet& droplet) const;
    // Rejects the droplets of the batch that the network does not keep, then empties it.
    void classifyBatch(Batch& batch);

    const std::wstring modelFolder;
    const std::unique_ptr<Cnn::Network> network;

private:
    DropletIdentificationWithCNN(std::wstring modelFolder, std::unique_ptr<Cnn::Network> network, std::wostream& log,
                                 const Config& config, QualityCriteria& qualityCriteria,
                                 std::vector<LibImageProcessing::Feature>&& features);

    std::size_t patchWidth() const;
    std::size_t patchHeight() const;
    std::size_t patchValueCount() const;

    std::vector<std::int64_t> m_shape; // the model's [W, H, C]
};

} // namespace Vostra::LibOrvid::Analysis::Steps
