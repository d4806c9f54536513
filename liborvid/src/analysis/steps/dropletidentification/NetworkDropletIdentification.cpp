#include "liborvid/analysis/steps/dropletidentification/NetworkDropletIdentification.h"

#include "liborvid/analysis/DropletStatus.h"
#include "liborvid/analysis/network/ModelFileName.h"
#include "liborvid/analysis/network/Onnx.h"
#include "liborvid/analysis/network/Scores.h"
#include "libutils/Contract.h"
#include "libutils/RuntimeError.h"

#include <opencv2/core.hpp>

#include <filesystem>
#include <stdexcept>
#include <utility>

namespace Vostra::LibOrvid::Analysis::Steps {

namespace {

const wchar_t* const stepName = L"Droplet identification With Neural Network";

std::wstring modelPathIn(const std::wstring& folder, const Config& config)
{
    std::error_code ignored;
    VEXOR_EXPECTS(std::filesystem::is_directory(folder, ignored));
    VEXOR_EXPECTS(config.m_identification_neural_network.has_value());
    const std::string& name = *config.m_identification_neural_network;
    Cnn::requireBareModelFileName(name);
    return (std::filesystem::path(folder) / std::filesystem::u8path(name)).wstring();
}

} // namespace

DropletIdentificationWithCNN::DropletIdentificationWithCNN(const std::wstring& modelFolder_, std::wostream& log,
                                                           const Config& config, QualityCriteria& qualityCriteria,
                                                           std::vector<LibImageProcessing::Feature>&& features,
                                                           std::optional<int> cudaDevice)
    : DropletIdentificationWithCNN(modelFolder_, createNetwork(modelPathIn(modelFolder_, config), cudaDevice), log,
                                   config, qualityCriteria, std::move(features))
{
}

DropletIdentificationWithCNN::DropletIdentificationWithCNN(std::unique_ptr<Cnn::Network> network_, std::wostream& log,
                                                           const Config& config, QualityCriteria& qualityCriteria,
                                                           std::vector<LibImageProcessing::Feature>&& features)
    : DropletIdentificationWithCNN(std::wstring(), std::move(network_), log, config, qualityCriteria,
                                   std::move(features))
{
}

DropletIdentificationWithCNN::DropletIdentificationWithCNN(std::wstring modelFolder_,
                                                           std::unique_ptr<Cnn::Network> network_, std::wostream& log,
                                                           const Config& config, QualityCriteria& qualityCriteria,
                                                           std::vector<LibImageProcessing::Feature>&& features)
    : DropletIdentificationBase(4, stepName, log, config, qualityCriteria, std::move(features)),
      modelFolder(std::move(modelFolder_)), network(std::move(network_)), m_shape(network->inputShape())
{
    VEXOR_EXPECTS(m_shape.size() == 3 && m_shape[0] > 0 && m_shape[1] > 0 && m_shape[2] > 0);
    if (config.channels.size() < static_cast<std::size_t>(m_shape[2])) {
        throw std::runtime_error("unable to create network : not enough channels for the selected network");
    }
}

DropletIdentificationWithCNN::~DropletIdentificationWithCNN() = default;

std::unique_ptr<Cnn::Network> DropletIdentificationWithCNN::createNetwork(const std::wstring& modelPath,
                                                                          std::optional<int> cudaDevice)
{
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(modelPath, ignored)) {
        throw LibUtils::RuntimeError(modelPath + L" does not exist");
    }
    try {
        return std::make_unique<Cnn::Onnx>(modelPath, cudaDevice);
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("unable to create network : ") + error.what());
    }
}

std::size_t DropletIdentificationWithCNN::patchWidth() const
{
    return static_cast<std::size_t>(m_shape[0]);
}

std::size_t DropletIdentificationWithCNN::patchHeight() const
{
    return static_cast<std::size_t>(m_shape[1]);
}

std::size_t DropletIdentificationWithCNN::patchValueCount() const
{
    return patchWidth() * patchHeight() * static_cast<std::size_t>(m_shape[2]);
}

std::vector<double> DropletIdentificationWithCNN::runNetwork(Cnn::Network& network_, std::size_t n,
                                                             const std::vector<float>& input) const
{
    VEXOR_EXPECTS(input.size() == n * patchValueCount());
    try {
        const std::vector<float> scores = network_.forward(input);
        if (scores.size() < 2 * n) {
            throw std::runtime_error("too few scores");
        }
        return std::vector<double>(scores.begin(), scores.begin() + static_cast<std::ptrdiff_t>(2 * n));
    } catch (...) {
        throw std::runtime_error("unable to run CNN");
    }
}

std::vector<std::size_t> DropletIdentificationWithCNN::patchChannels() const
{
    const auto count = static_cast<std::size_t>(m_shape[2]);
    if (count == 1) {
        return {config.m_reference_channel};
    }
    std::vector<std::size_t> channels(count);
    for (std::size_t channel = 0; channel < count; ++channel) {
        channels[channel] = channel;
    }
    return channels;
}

std::vector<float> DropletIdentificationWithCNN::dropletPatch(const ChipAllChannels& chip, const Droplet& droplet) const
{
    const std::size_t w = patchWidth() / 2;
    const std::size_t h = patchHeight() / 2;
    const LibUtils::SizePoint c = droplet.center();
    const LibUtils::SizePoint size = rawImage(chip, config.m_reference_channel).size();
    if (c.x() < w || c.y() < h || c.x() + w >= size.x() || c.y() + h >= size.y()) {
        return {};
    }
    const cv::Rect area(static_cast<int>(c.x() - w), static_cast<int>(c.y() - h), static_cast<int>(patchWidth()),
                        static_cast<int>(patchHeight()));
    std::vector<float> values;
    values.reserve(patchValueCount());
    for (const std::size_t channel : patchChannels()) {
        const cv::Mat patch = rawImage(chip, channel).mat()(area);
        for (int row = 0; row < patch.rows; ++row) {
            const float* pixel = patch.ptr<float>(row);
            for (int column = 0; column < patch.cols; ++column) {
                values.push_back(65535.0f * pixel[column]);
            }
        }
    }
    return values;
}

void DropletIdentificationWithCNN::classifyBatch(Batch& batch)
{
    const std::size_t n = batch.droplets.size();
    const std::vector<double> scores = runNetwork(*network, n, batch.values);
    for (std::size_t i = 0; i < n; ++i) {
        const double probability = Cnn::goodDropletProbability(scores[2 * i], scores[2 * i + 1]);
        if (!Cnn::networkKeepsDroplet(probability, config.m_identification_neural_network_threshold)) {
            batch.droplets[i]->status = statusCode(DropletStatus::Coalescence);
        }
    }
    batch.droplets.clear();
    batch.values.clear();
}

DropletContainer_t DropletIdentificationWithCNN::run(const ChamberLocatorResult& chamberPosition,
                                                     const ChipAllChannels& chip, const LibUtils::SizePoint& cropOrigin)
{
    Batch batch;
    batch.droplets.reserve(batchSize);
    batch.values.reserve(batchSize * patchValueCount());
    return identify(
        chip, [&] { prepareMaps(chamberPosition, cropOrigin, chip); },
        [&](std::size_t i) {
            Droplet& droplet = droplets[i];
            if (droplet.isValid()) {
                std::vector<float> patch = dropletPatch(chip, droplet);
                if (!patch.empty()) {
                    VEXOR_EXPECTS(patch.size() == patchValueCount());
                    batch.droplets.push_back(&droplet);
                    batch.values.insert(batch.values.end(), patch.begin(), patch.end());
                }
            }
            if (batch.droplets.size() == batchSize) {
                classifyBatch(batch);
            }
        },
        [&] {
            if (!batch.droplets.empty()) {
                classifyBatch(batch);
            }
        });
}

} // namespace Vostra::LibOrvid::Analysis::Steps
