#pragma once
// Writes small droplet-identification models with the Python generator beside this folder
// (make_droplet_model.py): for tests and benchmarks only.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Vostra::DropletModel {

struct ModelOptions {
    int channels = 1;
    int height = 8;
    int width = 8;
    double bias0 = 0.0;
    double bias1 = 0.0;
    std::vector<double> centreWeights; // per channel, weight of its centre pixel in score 1
    int outputs = 2;                   // values per patch in the output
    std::string outputName = "fc2/BiasAdd:0";
    std::string dynamicAxes;       // comma-separated input axes declared symbolic
    bool flatInput = false;        // a two-dimensional input instead of four dimensions
    std::vector<int> convChannels; // filters per convolution layer; none gives the linear model

    // The linear model: score0 = bias0, score1 = bias1 + sum of centreWeights[c] x the
    // centre pixel (row H / 2, column W / 2) of channel c.
    static ModelOptions linear(int channels, int height, int width, double bias0 = 0.0, double bias1 = 0.0,
                               std::vector<double> centreWeights = {})
    {
        ModelOptions options;
        options.channels = channels;
        options.height = height;
        options.width = width;
        options.bias0 = bias0;
        options.bias1 = bias1;
        options.centreWeights = std::move(centreWeights);
        return options;
    }
};

// Writes the model described by `options` to `file`; throws std::runtime_error when the
// generator fails.
void writeDropletModel(const std::filesystem::path& file, const ModelOptions& options = {});

} // namespace Vostra::DropletModel
